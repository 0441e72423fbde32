#!/usr/bin/env bash
# Sets up the machine, builds the assistant and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target orvane >/dev/null
exec ./build/release/orvane
