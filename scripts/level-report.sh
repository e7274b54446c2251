#!/usr/bin/env bash
# The level report of the shipped build (or of the options given): each level's features and
# mechanisms, buttons, solution taps, how often seeded random play solves it, and its screen fit.
# Usage: scripts/level-report.sh [--level FILE | --build FILE] [--runs N] [--seed N] [--jobs N]
#                                [--report-json FILE]
# Builds the release game first, unless CUBEPRESS names a cubepress binary to use.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

if [[ -z "${CUBEPRESS:-}" ]]; then
  scripts/setup.sh
  cmake --preset release -DCUBEPRESS_BUILD_TESTS=OFF >/dev/null
  cmake --build --preset release -j "$(nproc)" --target cubepress >/dev/null
  CUBEPRESS="$root/build/release/cubepress"
fi

exec "$CUBEPRESS" --headless --report "$@"
