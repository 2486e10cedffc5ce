#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit and window tests (each window test starts its
# own Xvfb), then the exact-arithmetic tests again from an -O3 -march=native build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
jobs=$(nproc)
ctest --test-dir build --output-on-failure -j "$jobs"

# The reference bits must hold under any optimisation level and instruction set.
cmake -S . -B build-native -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="-O3 -march=native" \
  -DQUORLANE_BENCHMARKS=OFF >/dev/null
cmake --build build-native
ctest --test-dir build-native --output-on-failure -j "$jobs" -L unit
