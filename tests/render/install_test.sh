#!/usr/bin/env bash
# Installs the build into a scratch prefix and plays a level with the installed game from a
# folder far from the source and build trees. Arguments: BUILD_DIR PREFIX APP_ID.
set -euo pipefail
build="$1" prefix="$2" id="$3"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/cubepress "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
         "share/icons/hicolor/256x256/apps/$id.png" share/cubepress/levels/build.json \
         share/cubepress/levels/01-first-steps.solution share/cubepress/assets/Prefabs/LevelBase.json; do
  [[ -s "$prefix/$f" ]] || { echo "missing after install: $f" >&2; exit 1; }
done
[[ "$(head -c 8 "$prefix/share/icons/hicolor/256x256/apps/$id.png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] ||
  { echo "the icon is not a PNG" >&2; exit 1; }

cd /
level="$prefix/share/cubepress/levels/01-first-steps"
"$prefix/bin/cubepress" --headless --level "$level.json" --script "$level.solution"

# The source tree still has every asset, so a game that read it would not notice this: the
# installed game must, because it reads only its own prefix.
rm "$prefix/share/cubepress/assets/Prefabs/LevelBase.json"
if out="$("$prefix/bin/cubepress" --headless --level "$level.json" 2>&1)"; then
  echo "the installed game ran without its installed level base: it reads data from elsewhere" >&2
  exit 1
fi
grep -q "$prefix" <<<"$out" || { echo "the failure does not name the installed data: $out" >&2; exit 1; }
rm -rf "$prefix"
echo "installed game plays from its prefix"
