#!/usr/bin/env bash
# Builds the Windows version with the MinGW-w64 cross compiler, runs its tests under Wine and
# packs AssistantOrvaneWindows.zip. Runs as root or with sudo, without standard input.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh windows

build="$PWD/build/windows"
cmake --preset windows

# Wine keeps its prefix and home in the build folder. The prefix is made once (about 10 s);
# one persistent server for the whole run makes each program start in a fraction of a second.
# Both come before the build, whose test discovery already runs the test programs under Wine.
# Wine's own background programs start with the first Windows program and inherit its output:
# wineboot starts them here, pointed at /dev/null, so that no build step or test waits for them.
wine_env=(env WINEDEBUG=-all WINEPREFIX="$build/wine/prefix" HOME="$build/wine/home")
mkdir -p "$build/wine/home" "$build/wine/prefix"
"${wine_env[@]}" wineserver -p </dev/null
trap '"${wine_env[@]}" wineserver -k 2>/dev/null || true' EXIT
"${wine_env[@]}" /usr/lib/wine/wine64 wineboot --init </dev/null >/dev/null 2>&1

cmake --build --preset windows -j2
ctest --preset windows </dev/null
(cd "$build" && cpack -G ZIP >/dev/null)
echo "Paquet Windows : $build/AssistantOrvaneWindows.zip"
