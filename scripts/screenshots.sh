#!/usr/bin/env bash
# Renders shipped levels offscreen through the headless runner (EGL, no display needed):
#   build/screenshots/NAME.png        the level as it settles after coming in
#   build/screenshots/NAME-play.png   its solution played up to the last tap: buttons pressed
# Usage: scripts/screenshots.sh [WxH]   (default 1920x1080)
#        scripts/screenshots.sh --readme
#          the README's pictures: docs/readme/IDEA.png, 480x270, of the levels chosen below,
#          each played up to its last tap (optimised with optipng when it is installed)
# Builds the release game first, unless CUBEPRESS names a cubepress binary to use;
# CUBEPRESS_SCREENSHOTS names another output folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# The README's pictures, by idea: IDEA:LEVEL, LEVEL being the level's name without its number,
# so that a renumbered pack still shows the same levels.
readme_shots=(
  "shapes-order-and-pieces:around-the-corner"
  "connection-lines:one-piece-two-lines"
  "tumbling-cubes:two-cubes-two-groups"
  "finale:the-courtyard"
)

readme=0
size="1920x1080"
if [[ "${1:-}" == "--readme" ]]; then
  readme=1
  size="480x270"
elif [[ -n "${1:-}" ]]; then
  size="$1"
fi

if [[ -z "${CUBEPRESS:-}" ]]; then
  scripts/setup.sh
  cmake --preset release -DCUBEPRESS_BUILD_TESTS=OFF >/dev/null
  cmake --build --preset release -j "$(nproc)" --target cubepress >/dev/null
  CUBEPRESS="$root/build/release/cubepress"
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# shot LEVEL_FILE OUT.png settled|play: the level at rest, or its solution up to (not including)
# the tap that completes it. Returns 1 when the level has no such solution or the run fails.
shot() {
  local level="$1" png="$2" state="$3"
  local name solution complete last_tap
  name="$(basename "${level%.json}")"
  if [[ "$state" == settled ]]; then
    printf 'wait 0.5\nsettle\n' >"$scratch/shot.script"
  else
    solution="levels/$name.solution"
    [[ -f "$solution" ]] || return 1
    complete="$(grep -n '^[[:space:]]*expect-complete' "$solution" | head -1 | cut -d: -f1)"
    [[ -n "$complete" ]] || return 1
    last_tap="$(head -n "$complete" "$solution" | grep -n '^[[:space:]]*\(tap\|ui\) ' | tail -1 | cut -d: -f1)"
    [[ -n "$last_tap" ]] || return 1
    { head -n "$((last_tap - 1))" "$solution"; printf 'wait 0.4\n'; } >"$scratch/shot.script"
  fi
  "$CUBEPRESS" --headless --level "$level" --screen "$size" --script "$scratch/shot.script" --screenshot "$png"
}

failed=0
if ((readme)); then
  out="${CUBEPRESS_SCREENSHOTS:-$root/docs/readme}"
  mkdir -p "$out"
  for entry in "${readme_shots[@]}"; do
    idea="${entry%%:*}"
    matches=(levels/*-"${entry#*:}".json)
    if [[ ${#matches[@]} -ne 1 || ! -f "${matches[0]}" ]]; then
      echo "cubepress: no single level named ${entry#*:} for $idea" >&2
      failed=1
      continue
    fi
    if shot "${matches[0]}" "$out/$idea.png" play; then
      if command -v optipng >/dev/null; then optipng -quiet -o5 "$out/$idea.png"; fi
      echo "$out/$idea.png"
    else
      echo "cubepress: no picture of ${matches[0]}" >&2
      failed=1
    fi
  done
  exit "$failed"
fi

out="${CUBEPRESS_SCREENSHOTS:-$root/build/screenshots}"
mkdir -p "$out"
# The levels in build order, without scene 0 (the bootstrap).
mapfile -t levels < <(sed -n '/"scenes"/,/]/p' levels/build.json | grep -o '"[^"]*\.json"' | tr -d '"' | tail -n +2)

for file in "${levels[@]}"; do
  name="${file%.json}"
  if shot "levels/$file" "$out/$name.png" settled; then
    echo "$out/$name.png"
  else
    echo "cubepress: no screenshot of $name" >&2
    failed=1
  fi
  [[ -f "levels/$name.solution" ]] || continue
  if shot "levels/$file" "$out/$name-play.png" play; then
    echo "$out/$name-play.png"
  else
    echo "cubepress: no play screenshot of $name" >&2
    failed=1
  fi
done
exit "$failed"
