#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVA_FUZZ=ON \
  -DCMAKE_CXX_COMPILER=clang++
cmake --build build-fuzz
mkdir -p build-fuzz/corpus-rx
./build-fuzz/fuzz/fuzz_rx -max_total_time="$seconds" -print_final_stats=1 build-fuzz/corpus-rx fuzz/seeds-rx
