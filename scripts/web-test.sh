#!/usr/bin/env bash
# The browser test: builds the browser game (scripts/web.sh), then plays it in Debian's headless
# Chromium with real mouse and touch events (tests/web/browser_test.mjs, driven through
# playwright-core at the pinned version of tests/web/package-lock.json). Exit status 0: passed.
# The canvas of the test's level is kept in build/web-test/canvas.png.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
scripts/web.sh
# node comes with emscripten; npm may not (a node from elsewhere brings its own).
if ! command -v npm >/dev/null; then scripts/setup.sh <(printf 'npm\n'); fi
npm ci --prefix tests/web --no-audit --no-fund --loglevel=error >/dev/null
mkdir -p build/web-test
start=$SECONDS
status=0
timeout 600 node tests/web/browser_test.mjs build/web build/web-test/canvas.png || status=$?
echo "cubepress: browser test took $((SECONDS - start)) s"
exit "$status"
