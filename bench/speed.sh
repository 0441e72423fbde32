#!/usr/bin/env bash
# The speed a user feels, three measures, each a ratio taken in one run:
#   1. kept connection: a session typing three weather requests against a loopback TLS service
#      behind a relay adding 20 ms each way; the second and third requests against curl making
#      the same request fresh (target: at most 0.5); then the same with the keyless service,
#      whose first report also locates the city and whose next ones are one round trip each;
#   2. start: the assistant from its start to the end of its input, against /bin/true
#      (target: at most 8 times);
#   3. peak memory of a session with three weather reports, against curl's (target: at most
#      12 MiB).
# Every server the assistant may reach is on loopback: the weather service through the relay,
# the update server on a closed port. The assistant trusts only the system's authorities, so its
# TLS runs happen in a private mount namespace (unshare) where the system bundle is the
# benchmark's own certificate; curl is given that certificate directly.
# Usage: bench/speed.sh [path/to/orvane]   (build first: cmake --build --preset release)
set -euo pipefail
cd "$(dirname "$0")/.."
binary=$(realpath "${1:-build/release/orvane}")
sessions=${SESSIONS:-10}
[ -x "$binary" ] || { echo "build first: cmake --build --preset release" >&2; exit 1; }
for tool in hyperfine curl jq openssl python3 unshare /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing: $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done
unshare --map-root-user --mount true ||
  { echo "no private mount namespace here (unshare --map-root-user --mount)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Starts a server that prints its port first; sets $port.
start() {
  local log=$1
  shift
  "$@" >"$log" 2>"$log.err" &
  pids+=($!)
  port=
  for _ in $(seq 200); do
    port=$(head -n 1 "$log")
    [ -n "$port" ] && return
    sleep 0.05
  done
  echo "did not start: $*" >&2
  cat "$log.err" >&2
  exit 1
}

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$work/key.pem" -out "$work/certificate.pem" 2>/dev/null
start "$work/service.port" python3 bench/servers/weather_tls_server.py "$work/certificate.pem" "$work/key.pem" \
  tests/fixtures/weather
service_port=$port
service_pid=${pids[-1]}
start "$work/relay.port" python3 bench/servers/latency_proxy.py "$service_port" 20
relay_port=$port

key=c0ffee5ecre7c0ffee5ecre7c0ffee51
mkdir -p "$work/home"
cat >"$work/home/assistantorvaneconf.tkt" <<CONFIG
afficher_le_logo = non
afficher_simulation_chargement = non
aide_vocale = non
nom_de_l_assistant = Vedidi
votre_nom = Marie
apikey = $key
serveur_meteo = https://127.0.0.1:$relay_port
serveur_mise_a_jour = http://127.0.0.1:9
CONFIG

# The assistant with the benchmark's certificate as the system bundle; the paths are arguments
# of the fixed script, never part of its text.
trusted=(unshare --map-root-user --mount /bin/sh -c 'mount --bind "$1" /etc/ssl/certs/ca-certificates.crt && shift && exec "$@"'
  sh "$work/certificate.pem")
session=(env HOME="$work/home" NO_COLOR=1 "$binary")
url="https://127.0.0.1:$relay_port/data/2.5/forecast?q=lyon&appid=$key&units=metric&lang=fr"
as_json() { python3 -c 'import json, sys; print(json.dumps(sys.argv[1:]))' "$@"; }
requests=("météo à lyon" "prévisions météo lyon" "prévisions météo détaillées lyon")

echo "== 1. three weather requests over TLS, 20 ms each way, against fresh curl"
python3 bench/weather_session.py "$sessions" $((sessions * 3)) \
  "$(as_json "${trusted[@]}" "${session[@]}")" \
  "$(as_json curl -s --cacert "$work/certificate.pem" -o /dev/null "$url")" \
  "${requests[@]}"

echo
echo "== 1b. the same three reports from the keyless service (the city located once)"
mkdir -p "$work/keyless"
cat >"$work/keyless/assistantorvaneconf.tkt" <<CONFIG
afficher_le_logo = non
afficher_simulation_chargement = non
aide_vocale = non
nom_de_l_assistant = Vedidi
votre_nom = Marie
service_meteo = open-meteo
serveur_open_meteo = https://127.0.0.1:$relay_port
serveur_geocodage = https://127.0.0.1:$relay_port
serveur_mise_a_jour = http://127.0.0.1:9
CONFIG
keyless_url="https://127.0.0.1:$relay_port/v1/forecast?latitude=51.50853&longitude=-0.12574&hourly=temperature_2m&timezone=Europe%2FLondon"
python3 bench/weather_session.py "$sessions" $((sessions * 3)) \
  "$(as_json "${trusted[@]}" env HOME="$work/keyless" NO_COLOR=1 "$binary")" \
  "$(as_json curl -s --cacert "$work/certificate.pem" -o /dev/null "$keyless_url")" \
  "météo à londres" "prévisions météo londres" "prévisions météo détaillées londres"

echo
echo "== 2. start to end of input, against /bin/true"
HOME="$work/home" NO_COLOR=1 hyperfine --style basic --warmup 5 --runs 100 -N --output null \
  --export-json "$work/start.json" -n orvane "$binary" -n /bin/true /bin/true </dev/null >/dev/null
jq -r '.results as $r | ($r[0].mean * 1000) as $ours | ($r[1].mean * 1000) as $peer
  | "orvane: \($ours * 100 | round / 100) ms (± \($r[0].stddev * 100000 | round / 100)), user \($r[0].user * 100000 | round / 100) ms, system \($r[0].system * 100000 | round / 100) ms",
    "/bin/true: \($peer * 100 | round / 100) ms",
    "ratio orvane / true: \($ours / $peer * 10 | round / 10) (target at most 8)"' "$work/start.json"

echo
echo "== 3. peak memory of a session with three weather reports"
printf '%s\n' "${requests[@]}" >"$work/input"
"${trusted[@]}" /usr/bin/time -o "$work/time.txt" -v "${session[@]}" <"$work/input" >"$work/out.txt" 2>/dev/null
[ "$(grep -c ' pour ' "$work/out.txt")" -ge 3 ] || { echo "the session did not show three reports:" >&2; cat "$work/out.txt" >&2; exit 1; }
ours=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
/usr/bin/time -o "$work/curl-time.txt" -v curl -s --cacert "$work/certificate.pem" -o /dev/null "$url"
peer=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/curl-time.txt")
awk -v ours="$ours" -v peer="$peer" 'BEGIN {
  printf "orvane: %.1f MiB peak (target at most 12 MiB: ratio %.2f)\n", ours / 1024, ours / 1024 / 12
  printf "curl, one request: %.1f MiB peak\nratio orvane / curl: %.2f\n", peer / 1024, ours / peer }'

# Each session should have needed one connection, each curl its own.
kill -TERM "$service_pid"
wait "$service_pid" 2>/dev/null || true
echo
echo "TLS connections accepted by the service: $(sed -n 's/^connections: //p' "$work/service.port.err")" \
  "(one per session kept: $((sessions * 2 + 1)) sessions + $((sessions * 6 + 2)) curl runs = $((sessions * 8 + 3)))"
