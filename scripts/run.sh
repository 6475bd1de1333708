#!/usr/bin/env bash
# Installs what is missing, builds what running needs, and starts the program against the
# virtual tracker.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only the program, the virtual tracker and the plot window's charts plugin: the tests,
# benchmarks and the rest are the test command's to build.
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target korvacfg2 korva-tracker korva_plot

exec bash scripts/demo.sh
