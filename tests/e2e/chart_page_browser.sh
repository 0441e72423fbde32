#!/usr/bin/env bash
# The weather page as a browser sees it: the built program asks a loopback weather service for
# the forecast, writes the page and hands it to a stand-in opener; then a real headless browser
# opens that file. It must render (the document, the chart, the city, the days) and fetch
# nothing: the browser's only way out is a loopback proxy that records every request, and as
# root the whole test runs in a network namespace where only the loopback exists.
# Usage: chart_page_browser.sh ORVANE_BINARY FORECAST_FIXTURE. Exit 77 (skipped) without a browser.
set -euo pipefail
binary=$1
fixture=$2

browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "aucun navigateur chromium : test sauté (scripts/setup.sh l'installe)"
  exit 77
fi
if [ -z "${ORVANE_BROWSER_TEST_INSIDE:-}" ] && [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null; then
  exec unshare --net env ORVANE_BROWSER_TEST_INSIDE=1 "$0" "$@"
fi
if [ -n "${ORVANE_BROWSER_TEST_INSIDE:-}" ]; then
  ip link set lo up
fi

work=$(mktemp -d)
cleanup() {
  [ -n "${servers:-}" ] && kill "$servers" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Two loopback servers: the weather service, which answers the fixture to any GET, and the
# browser's proxy, which answers 403 and writes down what it was asked.
python3 - "$fixture" "$work" <<'EOF' &
import http.server, sys, threading
fixture, work = sys.argv[1], sys.argv[2]
body = open(fixture, "rb").read()

class Weather(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass

class Proxy(http.server.BaseHTTPRequestHandler):
    def refuse(self):
        with open(work + "/proxied", "a") as record:
            record.write(self.command + " " + self.path + "\n")
        self.send_response(403)
        self.send_header("Content-Length", "0")
        self.end_headers()
    do_GET = do_POST = do_HEAD = do_CONNECT = do_PUT = refuse
    def log_message(self, *args):
        pass

servers = []
for name, handler in (("weather", Weather), ("proxy", Proxy)):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    servers.append(server)
    open(work + "/" + name + ".port", "w").write(str(server.server_address[1]))
for server in servers[1:]:
    threading.Thread(target=server.serve_forever, daemon=True).start()
servers[0].serve_forever()
EOF
servers=$!
for _ in $(seq 100); do
  [ -s "$work/weather.port" ] && [ -s "$work/proxy.port" ] && break
  sleep 0.1
done
weather_port=$(cat "$work/weather.port")
proxy_port=$(cat "$work/proxy.port")

home=$work/home
mkdir -p "$home/bin"
cat >"$home/assistantorvaneconf.tkt" <<EOF
afficher_le_logo = non
afficher_simulation_chargement = non
votre_nom = Marie
apikey = 0123456789abcdef0123456789abcdef
serveur_meteo = http://127.0.0.1:$weather_port
serveur_open_meteo = http://127.0.0.1:9
serveur_geocodage = http://127.0.0.1:9
serveur_mise_a_jour = http://127.0.0.1:9
EOF
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "$HOME/opened"\n' >"$home/bin/xdg-open"
chmod +x "$home/bin/xdg-open"

HOME=$home XDG_CACHE_HOME=$work/cache PATH="$home/bin:$PATH" NO_COLOR=1 LC_ALL=C.UTF-8 \
  http_proxy=http://127.0.0.1:9 https_proxy=http://127.0.0.1:9 no_proxy=127.0.0.1 \
  "$binary" -c "graphique météo Pau dans le navigateur" </dev/null >"$work/out" 2>&1 || {
  cat "$work/out"
  echo "ÉCHEC : le programme a échoué"
  exit 1
}
page=$(head -n 1 "$home/opened" 2>/dev/null || true)
if [ -z "$page" ] || [ ! -f "$page" ]; then
  cat "$work/out"
  echo "ÉCHEC : aucune page remise à l'ouvreur ($page)"
  exit 1
fi

run_browser() {
  "$browser" --headless --no-sandbox --disable-gpu --no-first-run --no-default-browser-check \
    --disable-background-networking --disable-component-update --disable-sync --disable-extensions \
    --disable-default-apps --disable-domain-reliability --metrics-recording-only \
    --user-data-dir="$work/profile" \
    --proxy-server="http://127.0.0.1:$proxy_port" --proxy-bypass-list='<-loopback>' \
    --host-resolver-rules='MAP * ~NOTFOUND' \
    --window-size=1000,1100 "$@" 2>>"$work/browser.log"
}
run_browser --dump-dom "file://$page" >"$work/dom.html"
run_browser --screenshot="$work/page.png" "file://$page" >/dev/null

status=0
check() {
  if ! grep -q -- "$1" "$work/dom.html"; then
    echo "ÉCHEC : la page rendue ne contient pas « $1 »"
    status=1
  fi
}
check '<html lang="fr">'
check 'Météo à Pau'
check '<svg'
check '<polyline'
check 'Température (°C)'
check 'Maximum '
# The fixture's days, named in French.
for day in lundi mardi mercredi jeudi vendredi samedi dimanche; do
  if grep -q "class=\"date\">$day " "$work/dom.html"; then days_found=1; fi
done
if [ -z "${days_found:-}" ]; then
  echo "ÉCHEC : aucun jour nommé sous le graphique"
  status=1
fi
if [ ! -s "$work/page.png" ] || [ "$(stat -c %s "$work/page.png")" -lt 10000 ]; then
  echo "ÉCHEC : la capture de la page est vide"
  status=1
fi
if [ -s "$work/proxied" ]; then
  echo "ÉCHEC : la page a demandé des ressources :"
  cat "$work/proxied"
  status=1
fi
if [ $status -ne 0 ]; then
  cat "$work/out"
  tail -n 20 "$work/browser.log"
fi
exit $status
