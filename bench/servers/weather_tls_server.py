#!/usr/bin/env python3
"""The weather service on 127.0.0.1 over TLS, answering the two endpoints from the test
fixtures and keeping connections open between requests (HTTP/1.1), as the real service does.
Counts the connections it accepts and writes the count to standard error when it is stopped.

Usage: weather_tls_server.py CERTIFICATE KEY FIXTURE_FOLDER
Prints the port it listens on, then serves until it is killed (SIGTERM)."""

import http.server
import pathlib
import signal
import ssl
import sys
import threading

certificate, key, fixtures = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
ANSWERS = {
    "/data/2.5/weather": (fixtures / "current_saint_etienne.json").read_bytes(),
    "/data/2.5/forecast": (fixtures / "forecast_pau.json").read_bytes(),
    # The keyless service: one address for both forecasts, told apart by what is asked.
    "/v1/search": (fixtures / "open_meteo_search_londres.json").read_bytes(),
    "/v1/forecast?current": (fixtures / "open_meteo_current_londres.json").read_bytes(),
    "/v1/forecast": (fixtures / "open_meteo_hourly_londres.json").read_bytes(),
}
connections = 0
count_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        global connections
        with count_lock:
            connections += 1
        super().setup()

    def do_GET(self):
        path, _, query = self.path.partition("?")
        if path == "/v1/forecast" and "current=" in query:
            path += "?current"
        body = ANSWERS.get(path)
        self.send_response(200 if body is not None else 404)
        body = body or b""
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(certificate, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
server.daemon_threads = True


def stop(*_):
    sys.stderr.write(f"connections: {connections}\n")
    sys.stderr.flush()
    sys.exit(0)


signal.signal(signal.SIGTERM, stop)
print(server.server_address[1], flush=True)
server.serve_forever()
