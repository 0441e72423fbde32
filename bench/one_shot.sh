#!/usr/bin/env bash
# Times one question asked from the shell, `orvane -c "quelle heure est-il"`, in the same run as
# `date` (the smallest program that answers the same question) and a Python interpreter start
# (`python3 -c pass`, what a scripted helper would cost at the least). No network is involved:
# a one-shot run makes no version check and the clock is local.
# Usage: bench/one_shot.sh [path/to/orvane]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/release/orvane}
[ -x "$binary" ] || { echo "build first: cmake --build --preset release" >&2; exit 1; }
command -v hyperfine >/dev/null || ./scripts/setup.sh

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cat > "$home/assistantorvaneconf.tkt" <<'CONF'
apikey = 0123456789abcdef0123456789abcdef
serveur_mise_a_jour = http://127.0.0.1:9
CONF

HOME="$home" hyperfine --warmup 10 --runs 200 --output null -N \
  --export-markdown "$home/one_shot.md" \
  --command-name 'orvane -c "quelle heure est-il"' "$binary -c 'quelle heure est-il'" \
  --command-name date date \
  --command-name 'python3 -c pass' 'python3 -c pass'
cat "$home/one_shot.md"
