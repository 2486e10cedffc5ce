#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit tests from an -O3 -march=native build (the
# reference bits must hold under any optimisation) and under AddressSanitizer and
# UndefinedBehaviorSanitizer; a short fuzzing run of the viewer's core; then the unit and window
# tests of the main build (each window test starts its own Xvfb), and the soak run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
jobs=$(nproc)

configure_unit() {  # folder, extra cmake arguments...
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DQUORLANE_BENCHMARKS=OFF "$@" >/dev/null
  cmake --build "$dir"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -L unit
}
configure_unit build-native -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-O3 -march=native"
configure_unit build-sanitize -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

scripts/fuzz.sh 60

ctest --test-dir build --output-on-failure -j "$jobs" -LE soak
# The soak alone and last: it watches the program's resident memory, which includes the GL
# driver's own buffer pool, and that pool keeps more buffers while other windows load the machine.
ctest --test-dir build --output-on-failure -L soak
