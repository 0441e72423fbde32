#!/usr/bin/env bash
# One current-weather request end to end, measured in one hyperfine run beside its peer:
#   orvane    the built assistant, started with a quiet configuration, asked "météo à saint-étienne"
#             on standard input against a loopback service, which prints the report and ends;
#   curl|jq   curl -s of the same address piped into jq extracting the same seven fields.
# Both talk to the same local server answering the current-weather fixture; the version check
# goes to a closed loopback port (9), so no run waits on the system resolver or on the outside
# network. Prints both means
# and the ratio. Usage: bench/weather_request.sh [runs]   (build first: cmake --build --preset release)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
binary=${ORVANE_BINARY:-$root/build/release/orvane}
runs=${1:-50}
key=c0ffee5ecre7c0ffee5ecre7c0ffee51
for tool in hyperfine curl jq python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done
[ -x "$binary" ] || { echo "missing: $binary (cmake --build --preset release)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The service: a static server whose file sits at the endpoint's path; the query is ignored.
mkdir -p "$work/site/data/2.5" "$work/home"
cp "$root/tests/fixtures/weather/current_saint_etienne.json" "$work/site/data/2.5/weather"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/site" >"$work/server.log" 2>&1 &
server_pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$work/server.log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "the loopback server did not start" >&2; exit 1; }
url="http://127.0.0.1:$port/data/2.5/weather?q=saint-%C3%A9tienne&appid=$key&units=metric"

cat >"$work/home/assistantorvaneconf.tkt" <<CONFIG
afficher_le_logo = non
afficher_simulation_chargement = non
aide_vocale = non
nom_de_l_assistant = Vedidi
votre_nom = Marie
apikey = $key
serveur_meteo = http://127.0.0.1:$port
serveur_mise_a_jour = http://127.0.0.1:9
CONFIG
printf 'météo à saint-étienne\n' >"$work/input"
fields='[.name, .main.temp, .weather[0].description, .main.humidity, .main.pressure, .wind.speed, .wind.deg] | @tsv'

orvane_command="HOME='$work/home' NO_COLOR=1 '$binary' <'$work/input' >/dev/null 2>&1"
peer_command="curl -s '$url' | jq -r '$fields' >/dev/null"

# Both must really get the answer before their time means anything.
HOME="$work/home" NO_COLOR=1 "$binary" <"$work/input" 2>&1 | grep -q "Direction du vent : 320°" ||
  { echo "the assistant did not show the report" >&2; exit 1; }
[ "$(curl -s "$url" | jq -r "$fields")" = "$(printf 'Saint-Étienne\t13\tclear sky\t58\t1021\t3.6\t320')" ] ||
  { echo "curl | jq did not extract the fields" >&2; exit 1; }

hyperfine --style basic --warmup 5 --runs "$runs" --export-json "$work/times.json" \
  -n orvane "$orvane_command" -n 'curl|jq' "$peer_command"

jq -r '.results as $r
  | ($r[0].mean * 1000) as $ours | ($r[1].mean * 1000) as $peer
  | "orvane:  \($ours * 100 | round / 100) ms (± \($r[0].stddev * 100000 | round / 100))",
    "curl|jq: \($peer * 100 | round / 100) ms (± \($r[1].stddev * 100000 | round / 100))",
    "ratio orvane / curl|jq: \($ours / $peer * 100 | round / 100)"' "$work/times.json"
