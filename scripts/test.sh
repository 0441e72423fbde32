#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the Linux build's, then the
# Windows build's under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
trap 'echo "test.sh : échec de « $BASH_COMMAND » (ligne $LINENO)" >&2' ERR

echo "== Linux : paquets"
./scripts/setup.sh
echo "== Linux : configuration"
cmake --preset release
echo "== Linux : compilation"
cmake --build --preset release
echo "== Linux : tests"
ctest --preset release
./scripts/test-windows.sh
