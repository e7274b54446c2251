#!/usr/bin/env bash
# Installs the build into a scratch prefix and plays a level with the installed game from a
# folder far from the source and build trees.
# Arguments: BUILD_DIR PREFIX APP_ID [BINDIR DATADIR], the last two as the build was configured
# (CMAKE_INSTALL_BINDIR and CMAKE_INSTALL_DATADIR; bin and share by default).
set -euo pipefail
build="$1" prefix="$2" id="$3" bindir="${4:-bin}" datadir="${5:-share}"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

data="$prefix/$datadir/cubepress"
for f in "$bindir/cubepress" "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
         "share/icons/hicolor/256x256/apps/$id.png" "$datadir/cubepress/levels/build.json" \
         "$datadir/cubepress/assets/Prefabs/LevelBase.json" share/man/man6/cubepress.6; do
  [[ -s "$prefix/$f" ]] || { echo "missing after install: $f" >&2; exit 1; }
done
[[ "$(head -c 8 "$prefix/share/icons/hicolor/256x256/apps/$id.png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] ||
  { echo "the icon is not a PNG" >&2; exit 1; }

# The first level of the installed build, whatever it is called, replayed by its solution.
first="$(sed -n '/"scenes"/,/]/p' "$data/levels/build.json" | grep -o '"[^"]*\.json"' | tr -d '"' | sed -n 2p)"
level="$data/levels/${first%.json}"
[[ -s "$level.solution" ]] || { echo "missing after install: the solution of $first" >&2; exit 1; }
cd /
export XDG_DATA_HOME="$prefix/player-data"
"$prefix/$bindir/cubepress" --headless --level "$level.json" --script "$level.solution"

# The source tree still has every asset, so a game that read it would not notice this: the
# installed game must, because it reads only its own prefix.
rm "$data/assets/Prefabs/LevelBase.json"
if out="$("$prefix/$bindir/cubepress" --headless --level "$level.json" 2>&1)"; then
  echo "the installed game ran without its installed level base: it reads data from elsewhere" >&2
  exit 1
fi
grep -q "$data" <<<"$out" || { echo "the failure does not name the installed data: $out" >&2; exit 1; }
rm -rf "$prefix"
echo "installed game plays from its prefix ($bindir, $datadir)"
