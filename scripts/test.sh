#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the Linux build's, then the
# Windows build's under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release
cmake --build --preset release
ctest --preset release
./scripts/test-windows.sh
