#!/usr/bin/env bash
# Fresh Debian 12, as root: install, configure, build, then start the player.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
exec ./build/app/olvarin
