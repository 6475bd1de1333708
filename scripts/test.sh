#!/usr/bin/env bash
# Checks the links of the README and the guides; installs what is missing, builds
# everything, runs all tests; then the core
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer, a short soak
# of the call engine under faults, and a short fuzzing run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== links of README.md and docs/*.md"
bash scripts/check-links.sh

bash scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 2)

# No test may create or change the user's own settings file: its state now is compared at the end.
user_store="${XDG_CONFIG_HOME:-$HOME/.config}/Velmora/KorvaCfg.reg"
store_state() {
  if [ -e "$user_store" ]; then stat -c '%s %y' "$user_store" && sha256sum < "$user_store"; else echo absent; fi
}
store_before=$(store_state)

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j 2)
echo "== the call engine under the virtual tracker's random fault mix (500 exchanges)"
./build/bench/bench_soak 500
bash scripts/package-check.sh build

echo "== core tests with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVA_CORE_ONLY=ON -DKORVA_SANITIZE=ON
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j 2)

echo "== fuzzing every target in fuzz/, 30 s each"
bash scripts/fuzz.sh 30

echo "== the user's settings file is untouched"
if [ "$(store_state)" != "$store_before" ]; then
  echo "the test run created or changed $user_store" >&2
  exit 1
fi
