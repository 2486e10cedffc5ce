#!/usr/bin/env bash
# Configures and builds into build/ (optimised, with debug information): everything, or with
# `viewer` only the program, which needs neither the test nor the benchmark libraries.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = viewer ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLANE_TESTS=OFF -DQUORLANE_BENCHMARKS=OFF >/dev/null
  cmake --build build --target quorlane
else
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORLANE_TESTS=ON -DQUORLANE_BENCHMARKS=ON >/dev/null
  cmake --build build
fi
