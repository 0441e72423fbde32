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

# With the logo and the loading animation on, the version check runs on a worker during the
# animation's four seconds. Whether the update server refuses the connection or takes three
# seconds to answer, the first prompt comes four seconds and a few milliseconds after the start,
# never the check's time on top of the animation's.
server=build/release/bench/update_server
[ -x "$server" ] || { echo "build first: cmake --build --preset release" >&2; exit 1; }
coproc SLOW_SERVER { exec "$server" 0 3000; }
trap 'kill "$SLOW_SERVER_PID" 2>/dev/null; rm -rf "$home"' EXIT
read -r slow_port <&"${SLOW_SERVER[0]}"

animated() {
  mkdir -p "$home/$1"
  cat > "$home/$1/assistantorvaneconf.tkt" <<CONF
afficher_le_logo = oui
afficher_simulation_chargement = oui
apikey = 0123456789abcdef0123456789abcdef
serveur_mise_a_jour = $2
CONF
}
animated refused http://127.0.0.1:9
animated slow "http://127.0.0.1:$slow_port"

hyperfine --warmup 1 --runs 10 --output null -N --export-markdown "$home/animated.md" \
  --command-name "logo and animation, update server refusing" "env HOME=$home/refused $binary" \
  --command-name "logo and animation, update server answering after 3 s" "env HOME=$home/slow $binary"
cat "$home/animated.md"
