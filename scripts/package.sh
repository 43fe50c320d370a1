#!/usr/bin/env bash
# Makes the release archive: the 32-bit VeskDebug.dll, the guide for game authors and the license.
# Usage: scripts/package.sh [OUTPUT.zip]   (default build/VeskDebug.zip)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/VeskDebug.zip}
if [ ! -f LICENSE ]; then
  echo "package: the project has no LICENSE file yet; a release archive needs one" >&2
  exit 1
fi
extra=()
command -v i686-w64-mingw32-g++ >/dev/null 2>&1 || extra+=(g++-mingw-w64-i686)
command -v zip >/dev/null 2>&1 || extra+=(zip)
scripts/setup.sh run ${extra[@]+"${extra[@]}"}
cmake --preset dll >/dev/null
cmake --build --preset dll >/dev/null
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/VeskDebug"
cp build/dll/VeskDebug.dll "$stage/VeskDebug/"
cp docs/authors-guide.md "$stage/VeskDebug/README.md"
cp LICENSE "$stage/VeskDebug/LICENSE"
# Fixed dates and order, so the same DLL gives the same archive.
touch -d @0 "$stage/VeskDebug" "$stage/VeskDebug"/*
rm -f "$out"
mkdir -p "$(dirname "$out")"
(cd "$stage" && TZ=UTC zip -X -q -r - VeskDebug/VeskDebug.dll VeskDebug/README.md VeskDebug/LICENSE) > "$out"
echo "package: $out"
