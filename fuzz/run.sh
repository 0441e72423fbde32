#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each (the fuzz preset must be built), starting from the
# seeds in fuzz/corpus/<target> and the corpus grown by earlier runs in build/fuzz/corpus/<target>.
# Prints executions and findings per target; fails when any target found something. Crashing
# inputs are kept in build/fuzz/findings/.
# Usage: fuzz/run.sh SECONDS [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(config calculator text weather_json command_loop)

build="$root/build/fuzz"
findings="$build/findings"
mkdir -p "$findings"
# The help page is written into the working folder: give the runs one of their own.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Reports with function names and lines (clang 19 comes without a symbolizer of its own).
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && command -v llvm-symbolizer >/dev/null; then
  export ASAN_SYMBOLIZER_PATH=$(command -v llvm-symbolizer)
fi

failed=0
summary=()
for target in "${targets[@]}"; do
  program="$build/fuzz/${target}_fuzz"
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  status=0
  (cd "$work" && "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
     -dict="$root/fuzz/orvane.dict" -artifact_prefix="$findings/$target-" -print_final_stats=1 \
     "$corpus" "$root/fuzz/corpus/$target") > "$build/$target.log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$target.log" | tail -1)
  if [ "$status" -ne 0 ]; then
    failed=1
    summary+=("$target: ${executions:-?} executions, FOUND A FAILURE (see $build/$target.log)")
    grep -E "ERROR|SUMMARY|runtime error|Test unit written" "$build/$target.log" | head -5
  else
    summary+=("$target: ${executions:-?} executions, nothing found")
  fi
done
printf '%s\n' "${summary[@]}"
exit "$failed"
