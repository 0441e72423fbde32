#!/usr/bin/env bash
# Runs clang-tidy 19 with the project's checks (.clang-tidy) over every source file of src/ that
# the Linux build compiles, and fails on any finding. Uses the release build's compile commands.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh tidy
[ -f build/release/compile_commands.json ] || cmake --preset release >/dev/null
report=$(mktemp)
trap 'rm -f "$report"' EXIT
# This Asio recognises clang's coroutines only when told. -Werror whether or not the build was
# configured with it: a warning it turns into an error (even one raised inside a library header
# on our behalf) must show here as it would in CI.
run-clang-tidy-19 -p build/release -clang-tidy-binary clang-tidy-19 -extra-arg=-DASIO_HAS_CO_AWAIT=1 -extra-arg=-Werror \
  -j "$(nproc)" -quiet "$PWD/src/" >"$report" 2>&1 || true
# Counted from the report: the runner's own exit status differs between versions.
grep -A3 -E '(error|warning): ' "$report" || true
findings=$(grep -cE '(error|warning): ' "$report" || true)
echo "clang-tidy : $findings constat(s)"
[ "$findings" -eq 0 ]
