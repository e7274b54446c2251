#!/usr/bin/env bash
# Renders every shipped level offscreen through the headless runner (EGL, no display needed):
#   build/screenshots/NAME.png        the level as it settles after coming in
#   build/screenshots/NAME-play.png   its solution played up to the last tap: buttons pressed
# Usage: scripts/screenshots.sh [WxH]   (default 1920x1080)
# Builds the release game first, unless CUBEPRESS names a cubepress binary to use;
# CUBEPRESS_SCREENSHOTS names another output folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
size="${1:-1920x1080}"

if [[ -z "${CUBEPRESS:-}" ]]; then
  scripts/setup.sh
  cmake --preset release -DCUBEPRESS_BUILD_TESTS=OFF >/dev/null
  cmake --build --preset release -j "$(nproc)" --target cubepress >/dev/null
  CUBEPRESS="$root/build/release/cubepress"
fi

out="${CUBEPRESS_SCREENSHOTS:-$root/build/screenshots}"
mkdir -p "$out"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The levels in build order, without scene 0 (the bootstrap).
mapfile -t levels < <(sed -n '/"scenes"/,/]/p' levels/build.json | grep -o '"[^"]*\.json"' | tr -d '"' | tail -n +2)

failed=0
for file in "${levels[@]}"; do
  name="${file%.json}"
  level="levels/$file"
  printf 'wait 0.5\nsettle\n' >"$scratch/settled.script"
  if "$CUBEPRESS" --headless --level "$level" --screen "$size" --script "$scratch/settled.script" \
       --screenshot "$out/$name.png"; then
    echo "$out/$name.png"
  else
    echo "cubepress: no screenshot of $name" >&2
    failed=1
  fi
  solution="levels/$name.solution"
  [[ -f "$solution" ]] || continue
  # The solution up to (not including) the tap that completes the level.
  complete="$(grep -n '^[[:space:]]*expect-complete' "$solution" | head -1 | cut -d: -f1)"
  [[ -n "$complete" ]] || continue
  last_tap="$(head -n "$complete" "$solution" | grep -n '^[[:space:]]*\(tap\|ui\) ' | tail -1 | cut -d: -f1)"
  [[ -n "$last_tap" ]] || continue
  { head -n "$((last_tap - 1))" "$solution"; printf 'wait 0.4\n'; } >"$scratch/play.script"
  if "$CUBEPRESS" --headless --level "$level" --screen "$size" --script "$scratch/play.script" \
       --screenshot "$out/$name-play.png"; then
    echo "$out/$name-play.png"
  else
    echo "cubepress: no play screenshot of $name" >&2
    failed=1
  fi
done
exit "$failed"
