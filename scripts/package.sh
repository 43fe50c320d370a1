#!/usr/bin/env bash
# Makes the release archives, each reproducible (fixed dates, order and attributes, and binaries
# linked without time stamps):
#   VeskDebug-windows.zip: VeskDebug.dll (32-bit, for the game's DynPlugins folder), vesk-sim.exe
#     beside it, the authors' guide, the examples and the license;
#   VeskDebug-linux-ci.zip: vesk-sim and libVeskDebug.so for a game's CI on Linux, with the same
#     guide, examples and license.
# Usage: scripts/package.sh [OUTPUT_DIR]   (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/release}
extra=()
command -v i686-w64-mingw32-g++ >/dev/null 2>&1 || extra+=(g++-mingw-w64-i686)
command -v zip >/dev/null 2>&1 || extra+=(zip)
scripts/setup.sh run ${extra[@]+"${extra[@]}"}
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$(nproc)" >/dev/null
cmake --preset sim >/dev/null
cmake --build --preset sim -j "$(nproc)" --target vesk-sim >/dev/null

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# pack NAME FILE... : the files under NAME/ in $out/NAME.zip, the same bytes for the same files.
pack() {
  local name=$1
  shift
  mkdir -p "$stage/$name/examples"
  cp "$@" "$stage/$name/"
  cp docs/authors-guide.md "$stage/$name/README.md"
  cp docs/report-play.png "$stage/$name/"  # the guide shows it
  cp LICENSE "$stage/$name/LICENSE"
  # vesk-sim's reports embed the charting library: its license goes with it.
  cp third_party/uplot/LICENSE "$stage/$name/LICENSE-uPlot"
  cp examples/tour.vsk examples/ci-check.vsk examples/ci-check.sh "$stage/$name/examples/"
  find "$stage/$name" -exec touch -d @0 {} +
  chmod -R u=rwX,go=rX "$stage/$name"
  mkdir -p "$out"
  rm -f "$out/$name.zip"
  (cd "$stage" && find "$name" | LC_ALL=C sort | TZ=UTC zip -X -q -D -@ -) > "$out/$name.zip"
  echo "package: $out/$name.zip"
}
pack VeskDebug-windows build/win32/VeskDebug.dll build/win32/vesk-sim.exe
# The Linux build keeps its debugging information in the build folder, not in the release.
mkdir "$stage/linux"
strip --strip-unneeded -o "$stage/linux/vesk-sim" build/sim/vesk-sim
strip --strip-unneeded -o "$stage/linux/libVeskDebug.so" build/sim/libVeskDebug.so
pack VeskDebug-linux-ci "$stage/linux/vesk-sim" "$stage/linux/libVeskDebug.so"
