#!/usr/bin/env bash
# Installs what the engine needs, builds it and runs the game on the demo data.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target tarvenoth
exec ./build/tarvenoth
