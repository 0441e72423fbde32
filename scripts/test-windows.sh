#!/usr/bin/env bash
# Builds the Windows version with the MinGW-w64 cross compiler, runs its tests under Wine and
# packs AssistantOrvaneWindows.zip. Runs as root or with sudo, without standard input.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh windows

build="$PWD/build/windows"
cmake --preset windows

# The build's test discovery already runs the test programs under Wine: its server and
# background programs are started first (the tests start and stop them again themselves).
"$build/wine-session" start
trap '"$build/wine-session" stop' EXIT

cmake --build --preset windows -j2
ctest --preset windows </dev/null
(cd "$build" && cpack -G ZIP >/dev/null)
echo "Paquet Windows : $build/AssistantOrvaneWindows.zip"
