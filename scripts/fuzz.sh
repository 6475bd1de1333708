#!/usr/bin/env bash
# Builds every libFuzzer target (fuzz/fuzz_*.cpp) with clang and runs each in turn
# for the given seconds (default 30), from its seeds in fuzz/seeds-NAME/ if there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
cmake --build build-fuzz
for source in fuzz/fuzz_*.cpp; do
  name=$(basename "$source" .cpp)
  corpus=build-fuzz/corpus-${name#fuzz_}
  seeds=fuzz/seeds-${name#fuzz_}
  mkdir -p "$corpus"
  dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  echo "== $name: $seconds s"
  "./build-fuzz/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 "${dirs[@]}"
done
