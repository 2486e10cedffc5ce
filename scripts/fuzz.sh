#!/usr/bin/env bash
# Builds the core's fuzz target with clang and runs it for the given number of seconds
# (default 60) from the committed seed corpus; a failure leaves its crash input in build-fuzz/.
# Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh fuzz
seconds=${1:-60}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DQUORLANE_FUZZ=ON -DQUORLANE_TESTS=OFF -DQUORLANE_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz --target core_fuzz
mkdir -p build-fuzz/corpus
cd build-fuzz
./tests/fuzz/core_fuzz -max_total_time="$seconds" -timeout=20 -print_final_stats=1 corpus ../tests/fuzz/corpus
