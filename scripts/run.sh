#!/usr/bin/env bash
# Sets up, builds and starts the viewer on the current X display: only what the viewer needs.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no X display (DISPLAY is not set); start the viewer from a desktop session." >&2
  exit 1
fi
scripts/setup.sh viewer
scripts/build.sh viewer
exec build/viewer/quorlane "$@"
