#!/bin/bash
# Draws every picture, icon and the cursor into assets/ (or the folder given).
# Needs Qt 6 (qt6-base-dev) and fonts-noto-ui-core; builds in a temporary folder.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-$(dirname "$here")/assets}
build=$(mktemp -d "${TMPDIR:-/tmp}/olvarin-assetgen.XXXXXX")
trap 'rm -rf "$build"' EXIT

cmake -S "$here/assetgen" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 8 >/dev/null
mkdir -p "$out"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$build}  # keeps Qt quiet when run outside a desktop session
QT_QPA_PLATFORM=offscreen "$build/assetgen" "$out"
