#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program against the virtual tracker.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"

if [ ! -x build/sim/korva-tracker ] || [ ! -x build/app/korvacfg2 ]; then
  echo "Built: the core library, its tests and benchmarks."
  echo "The virtual tracker and the desktop application are not part of this build yet."
  exit 0
fi
exec bash scripts/demo.sh
