#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs the whole suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/setup.sh
jobs="$(nproc)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs" "$@"
if [[ -x scripts/fuzz-loader.sh ]]; then
  scripts/fuzz-loader.sh
fi
