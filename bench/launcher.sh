#!/usr/bin/env bash
# Times the launcher's executable search for a name that is nowhere (the slowest case: every
# folder of the tree is listed) against find(1) doing the same walk, in one hyperfine run, on a
# synthetic tree of folders, files and links. Prints the ratio ours / find (lower is better).
#
#   bench/launcher.sh [BUILD_FOLDER]      (default: build/release, built with the release preset)
#
# Environment: RUNS (default 20), WARMUP (default 3), KEEP_TREE=1 to keep the tree afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
runs=${RUNS:-20}
warmup=${WARMUP:-3}

for tool in hyperfine jq find; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done

if [ ! -x "$build/bench/find_executable_bench" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j2 --target find_executable_bench
fi
search=$(realpath "$build/bench/find_executable_bench")

tree=$(mktemp -d "${TMPDIR:-/tmp}/orvane-launcher-bench-XXXXXX")
results=$(mktemp "${TMPDIR:-/tmp}/orvane-launcher-bench-XXXXXX.json")
cleanup() {
  rm -f "$results"
  if [ "${KEEP_TREE:-0}" = 1 ]; then echo "tree kept in $tree"; else rm -rf "$tree"; fi
}
trap cleanup EXIT

# 20 x 20 x 10 leaf folders of 48 files each, a link to a file in every leaf folder, and a link
# from every top folder to its neighbour (a second way to the same folders, as /bin and
# /usr/bin often are): 4,420 folders, 192,000 files and 4,020 links.
echo "Building the tree in $tree ..."
mkdir -p "$tree"/d{00..19}/s{00..19}/t{0..9}
for leaf in "$tree"/d*/s*/t*; do
  touch "$leaf"/file-{00..47}.dat
  ln -s file-00.dat "$leaf/link-00.dat"
done
for top in {00..19}; do
  ln -s "d$(printf '%02d' $(((10#$top + 1) % 20)))" "$tree/d$top/neighbour"
done
entries=$(find "$tree" -mindepth 1 | wc -l)
echo "Entries: $entries"
[ "$entries" -ge 200000 ] || { echo "the tree is too small" >&2; exit 1; }

name=orvane-absent-program
if "$search" "$tree" "$name" >/dev/null; then echo "the search found a program that is not there" >&2; exit 1; fi

# -N: both programs are started directly, without a shell; -i: our search exits with status 1
# when it finds nothing.
hyperfine --style basic -N -i --warmup "$warmup" --runs "$runs" --export-json "$results" \
  -n ours "$search $tree $name" \
  -n find "find $tree -name $name -print -quit"

ours=$(jq '.results[] | select(.command == "ours") | .mean' "$results")
peer=$(jq '.results[] | select(.command == "find") | .mean' "$results")
ratio=$(jq -n "$ours / $peer")
printf 'ours %.1f ms, find %.1f ms, ratio ours/find %.3f (must be at most 1.0, aim 0.8)\n' \
  "$(jq -n "$ours * 1000")" "$(jq -n "$peer * 1000")" "$ratio"
