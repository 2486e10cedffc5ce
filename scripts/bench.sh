#!/usr/bin/env bash
# Sets up, builds and runs every benchmark: the viewer's core and the draw list (Google
# Benchmark), the full-figure frame in a real window under Xvfb against the cheapest way to draw
# the same lines, and the program's resident memory once its figure is complete.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

echo "== the viewer's core"
build/bench/viewer/viewer_bench
echo "== the frame's picture turned into draw commands"
build/bench/picture/picture_draw_list_bench
echo "== the full-figure frame under Xvfb"
build/bench/picture/picture_frame_bench

echo "== the program's memory with the full figure"
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null &
xvfb=$!
read -r -u "$fd" display
DISPLAY=":$display" build/viewer/quorlane &
viewer=$!
trap 'kill $viewer $xvfb 2>/dev/null || true' EXIT
# 11999 segments at 300 a second take 40 s; sample after the first minute too, to see growth.
sleep 45
grep -E 'VmRSS|VmHWM' "/proc/$viewer/status" | sed 's/^/at 45 s: /'
sleep 30
grep -E 'VmRSS|VmHWM' "/proc/$viewer/status" | sed 's/^/at 75 s: /'
