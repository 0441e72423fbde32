#!/usr/bin/env bash
# One whole session of the built program under valgrind: startup, the current weather from a
# loopback server, a calculation, the clock, launcher mode, a web search offer declined, quit.
# Fails on any memory error or any block definitely lost.
# Usage: valgrind_session.sh PATH_TO_ORVANE
set -euo pipefail
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../fixtures/weather"
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed: skipped"
  exit 77
fi

work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The weather service: the fixture for the current weather, on a port the system picks.
mkdir -p "$work/site/data/2.5"
cp "$fixtures/current_saint_etienne.json" "$work/site/data/2.5/weather"
python3 - "$work/site" "$work/port" <<'PY' &
import functools, http.server, sys
site, port_file = sys.argv[1], sys.argv[2]
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args): pass
    def translate_path(self, path):  # the query string names the city; the answer is the same
        return super().translate_path(path.split('?', 1)[0])
server = http.server.HTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=site))
with open(port_file + ".tmp", "w") as f: f.write(str(server.server_port))
import os; os.rename(port_file + ".tmp", port_file)
server.serve_forever()
PY
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")

mkdir "$work/home" "$work/bin"
cat > "$work/home/assistantorvaneconf.tkt" <<CONF
afficher_le_logo = non
afficher_simulation_chargement = non
nom_de_l_assistant = Vedidi
votre_nom = Marie
apikey = 0123456789abcdef0123456789abcdef
serveur_meteo = http://127.0.0.1:$port
serveur_mise_a_jour = http://127.0.0.1:9
CONF
# No browser on the way: the launcher menu and the search offer get nothing to open anyway.
printf '#!/bin/sh\nexit 0\n' > "$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"

input='météo à saint étienne
5 + 3
heure
launcher
q
blablabla zorglub
n
quitter
'
status=0
printf '%s' "$input" | env -i HOME="$work/home" PATH="$work/bin:/usr/bin:/bin" NO_COLOR=1 TZ=UTC \
  valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
  --log-file="$work/valgrind.log" "$binary" > "$work/out" 2> "$work/err" || status=$?

failed=0
check() {
  if ! grep -qF -- "$1" "$work/out"; then
    echo "missing from the output: $1"
    failed=1
  fi
}
check "Température : 13°C"
check "Voici le résultat à votre calcul : 5 + 3 = 8"
check "L'heure actuelle est"
check "=== Mode Launcher Orvane ==="
check "Voulez-vous que je recherche sur Internet ? (o/n)"
if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ]; then
  echo "exit status $status"
  echo "--- valgrind"; cat "$work/valgrind.log"
  echo "--- output"; cat "$work/out"
  echo "--- errors"; cat "$work/err"
  exit 1
fi
echo "valgrind: no errors, nothing definitely lost"
