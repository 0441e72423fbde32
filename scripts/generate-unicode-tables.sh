#!/usr/bin/env bash
# Regenerates src/unicode/builtin/unicode_tables.inc from the ICU installed here (libicu-dev), for the
# builds without ICU. Run it after an ICU upgrade; the Linux tests compare both implementations.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -o "$work/unicode_tables" scripts/unicode_tables.cpp $(pkg-config --cflags --libs icu-uc)
"$work/unicode_tables" > "$work/unicode_tables.inc"
mv "$work/unicode_tables.inc" src/unicode/builtin/unicode_tables.inc
echo "src/unicode/builtin/unicode_tables.inc"
