#!/usr/bin/env bash
# A packager's layout: configures a build with Debian's games folders (the binary in games/, the
# data in share/games/cubepress), installs it into a scratch prefix and plays a level with the
# installed game from /, where only the data its install paths lead to can be found.
# The build lives in build/games-layout (no tests, no sanitizers, no debug information, so it
# stays small), and a second run is quick.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/games-layout"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DCUBEPRESS_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games >/dev/null
cmake --build "$build" -j "${CUBEPRESS_JOBS:-$(nproc)}" --target cubepress cubepress_icon >/dev/null
prefix="$(mktemp -d)/usr"
trap 'rm -rf "$(dirname "$prefix")"' EXIT
bash "$root/tests/render/install_test.sh" "$build" "$prefix" org.cubepress.cubepress games share/games
