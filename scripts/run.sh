#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program against the virtual tracker.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc 2>/dev/null || echo 2)"

exec bash scripts/demo.sh
