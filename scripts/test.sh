#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs the whole suite, the loader's
# fuzzers and the browser test (CUBEPRESS_SKIP_BROWSER_TEST=1 leaves the last out, saying so).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/setup.sh
jobs="$(nproc)"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# The level report of the shipped build, for the log: its figures never fail the run, only the
# tool failing does. A run of chosen tests (arguments for ctest) leaves it out.
if [[ $# -eq 0 ]]; then
  CUBEPRESS="$root/build/asan/cubepress" scripts/level-report.sh --jobs "$jobs"
fi
ctest --preset asan -j "$jobs" "$@"
# A packager's layout needs a build of its own (its install folders are built in): a few minutes.
scripts/install-games-layout.sh
if [[ -x scripts/fuzz-loader.sh ]]; then
  scripts/fuzz-loader.sh
fi
if [[ "${CUBEPRESS_SKIP_BROWSER_TEST:-0}" == 1 ]]; then
  echo "cubepress: the browser test is skipped (CUBEPRESS_SKIP_BROWSER_TEST=1)"
else
  scripts/web-test.sh
fi
