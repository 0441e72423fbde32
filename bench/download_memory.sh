#!/usr/bin/env bash
# Peak memory of the assistant while "mise à jour" downloads a large archive from a loopback
# server, beside the peak of a start that downloads nothing. The archive is streamed to disk, so
# the two peaks should differ by little, not by the archive's size.
# Usage: bench/download_memory.sh [SIZE_MIB] [path/to/orvane]
set -euo pipefail
cd "$(dirname "$0")/.."
size_mib=${1:-200}
binary=${2:-build/release/orvane}
server=build/release/bench/update_server
for program in "$binary" "$server"; do
  [ -x "$program" ] || { echo "build first: cmake --build --preset release" >&2; exit 1; }
done
[ -x /usr/bin/time ] || ./scripts/setup.sh

home=$(mktemp -d)
coproc SERVER { exec "$server" "$size_mib"; }
trap 'kill "$SERVER_PID" 2>/dev/null; rm -rf "$home"' EXIT
read -r port <&"${SERVER[0]}"

mkdir -p "$home/.config"
echo 'XDG_DOWNLOAD_DIR="$HOME/Downloads"' > "$home/.config/user-dirs.dirs"
cat > "$home/assistantorvaneconf.tkt" <<CONF
afficher_le_logo = non
afficher_simulation_chargement = non
apikey = 0123456789abcdef0123456789abcdef
serveur_mise_a_jour = http://127.0.0.1:$port
CONF

peak() {  # input for the assistant; prints "<peak KiB> <seconds>"
  printf '%s' "$1" | HOME="$home" /usr/bin/time -v "$binary" 2> "$home/time.txt" > "$home/out.txt"
  awk -F': ' '/Maximum resident set size/ {kib=$2} /Elapsed \(wall clock\)/ {t=$2} END {print kib, t}' "$home/time.txt"
}

read -r idle_kib idle_time < <(peak "")
read -r download_kib download_time < <(peak $'mise à jour\n')
archive="$home/Downloads/AssistantOrvaneWindows.zip"
saved=$(stat -c %s "$archive" 2>/dev/null || echo 0)
[ "$saved" -eq $((size_mib * 1024 * 1024)) ] || { echo "download failed:" >&2; cat "$home/out.txt" >&2; exit 1; }

echo "| run | peak resident memory | wall clock |"
echo "|:---|---:|---:|"
echo "| start, no download | $((idle_kib / 1024)) MiB ($idle_kib KiB) | $idle_time |"
echo "| start and ${size_mib} MiB download | $((download_kib / 1024)) MiB ($download_kib KiB) | $download_time |"
