#!/usr/bin/env bash
# Times a start of the assistant up to the end of its input, with the logo and the loading
# animation off, so what is measured is the program's own work: runtime, configuration file
# (created and read), voice, greeting.
# Usage: bench/startup.sh [path/to/orvane]
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${1:-build/release/orvane}
[ -x "$binary" ] || { echo "build first: cmake --build --preset release" >&2; exit 1; }
command -v hyperfine >/dev/null || ./scripts/setup.sh

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cat > "$home/assistantorvaneconf.tkt" <<'CONF'
afficher_le_logo = non
afficher_simulation_chargement = non
apikey = 0123456789abcdef0123456789abcdef
serveur_mise_a_jour = http://127.0.0.1:9
CONF

HOME="$home" hyperfine --warmup 5 --runs 50 --output null -N \
  --export-markdown "$home/startup.md" "$binary"
cat "$home/startup.md"
