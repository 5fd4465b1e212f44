#!/usr/bin/env bash
# Fresh Debian 12, as root: install, configure, build, run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-packages.sh
# The dev preset: build/, RelWithDebInfo, warnings are errors.
cmake --preset dev
cmake --build --preset dev -j"$(nproc)"
ctest --preset dev -j4
# The unit and Qt tests again under AddressSanitizer and UBSan, then the
# fuzzers (window model, path mapping) for a minute.
./tools/sanitize-test.sh
./tools/fuzz-ci.sh 60
