#!/usr/bin/env bash
# Builds the Windows version with the MinGW-w64 cross compiler, runs its tests under Wine and
# packs AssistantOrvaneWindows.zip. Runs as root or with sudo, without standard input.
set -euo pipefail
cd "$(dirname "$0")/.."
trap 'echo "test-windows.sh : échec de « $BASH_COMMAND » (ligne $LINENO)" >&2' ERR

echo "== Windows : paquets (MinGW-w64, Wine)"
./scripts/setup.sh windows

build="$PWD/build/windows"
echo "== Windows : configuration"
cmake --preset windows

# The build's test discovery already runs the test programs under Wine: its server and
# background programs are started first (the tests start and stop them again themselves).
# A fresh prefix sometimes fails its first start; one more try after stopping what it left.
echo "== Windows : démarrage de Wine"
if ! "$build/wine-session" start; then
  echo "Wine n'a pas démarré ; nouvel essai." >&2
  "$build/wine-session" stop
  "$build/wine-session" start
fi
trap '"$build/wine-session" stop' EXIT

echo "== Windows : compilation"
cmake --build --preset windows -j2
echo "== Windows : tests sous Wine"
ctest --preset windows </dev/null
echo "== Windows : archive"
(cd "$build" && cpack -G ZIP >/dev/null)
# The archive's top holds the program, its guide and its licence, side by side.
listing=$(python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' \
  "$build/AssistantOrvaneWindows.zip")
for file in orvane.exe LISEZMOI.txt LICENCE.txt; do
  grep -qx "$file" <<<"$listing" || { echo "AssistantOrvaneWindows.zip : $file manque" >&2; exit 1; }
done
echo "Paquet Windows : $build/AssistantOrvaneWindows.zip"
