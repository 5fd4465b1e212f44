#!/usr/bin/env bash
# Fresh Debian 12, as root: install, configure, build, run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j4 --timeout 600
# The unit and Qt tests again under AddressSanitizer and UBSan, then the
# window-model fuzzer for a minute.
./tools/sanitize-test.sh
./tools/fuzz-ci.sh 60
