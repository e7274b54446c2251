#!/usr/bin/env bash
# Builds the browser game into build/web/: index.html, cubepress.js, cubepress.wasm and
# cubepress.data (the assets and levels). Installs what is missing first (scripts/web-packages.txt).
# docs/web.md says how to serve and play it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/setup.sh scripts/web-packages.txt
# emcc runs JavaScript tools under node; a node that is not Debian's does not look in Debian's
# module folder, where node-acorn is.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
jobs="${CUBEPRESS_WEB_JOBS:-$(nproc)}"
start=$SECONDS
emcmake cmake -S . -B build/web-cmake -G Ninja \
  -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DCMAKE_INSTALL_PREFIX=/usr \
  -DCUBEPRESS_PORTAL_BUILD=ON -DCUBEPRESS_BUILD_TESTS=OFF -DCUBEPRESS_BUILD_WINDOW=OFF \
  -DCUBEPRESS_WEB_OUTPUT_DIR="$root/build/web" >/dev/null
cmake --build build/web-cmake --target cubepress -j "$jobs"
echo "cubepress: the browser game is in build/web/ ($((SECONDS - start)) s)"
