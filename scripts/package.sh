#!/usr/bin/env bash
# Installs what is missing and builds the game's Debian package in build-deb/ (the game
# alone: no tests, no tools). Its dependencies come from dpkg-shlibdeps. Then:
#   sudo apt install ./build-deb/rover-rumble_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROVER_BUILD_TESTS=OFF -DROVER_BUILD_TOOLS=OFF >/dev/null
cmake --build build-deb --target rover-rumble -j"$(nproc)"
rm -f build-deb/rover-rumble_*.deb
(cd build-deb && cpack -G DEB)
