#!/usr/bin/env bash
# Installs what is missing, builds Rover Rumble and starts it. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target rover-rumble
exec build/rover-rumble "$@"
