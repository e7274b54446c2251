#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and starts it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/setup.sh
cmake --preset release -DCUBEPRESS_BUILD_TESTS=OFF >/dev/null
cmake --build --preset release -j "$(nproc)" --target cubepress
exec build/release/cubepress "$@"
