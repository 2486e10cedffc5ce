#!/usr/bin/env bash
# Sets up, builds and starts the viewer on the current X display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no X display (DISPLAY is not set); start the viewer from a desktop session." >&2
  exit 1
fi
exec build/viewer/quorlane "$@"
