#!/bin/sh
# Soak run: the program under its own Xvfb for a while (default 600 s) with random key presses,
# Space included, several times a second. Fails if it ends, writes anything, the memory it holds
# through operator new grows by 256 kB or its resident memory by 4 MB after the first minute, or
# its picture stops agreeing with the state the keys lead to (checked every 15 s and at the end).
# Memory is judged only in runs of 150 s or more: a shorter run cannot compare the same frames at
# both ends, and says so. CTest runs a three-minute version with a fixed seed (label soak).
#
# Usage: scripts/soak.sh [seconds] [seed]   (a random seed by default; the run prints it)
# Environment: BUILD_DIR (default build-soak in the source tree) is configured and built here.
# Installs what it needs first.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-soak}
seconds=${1:-600}

"$root/scripts/setup.sh" soak

cmake -S "$root" -B "$build" -G Ninja -DQUORLANE_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target quorlane quorlane_soak

exec "$build/tests/window/quorlane_soak" "$build/viewer/quorlane" "$seconds" ${2:+"$2"}
