#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine, runs the installed assistant from PATH
# to the end of its input, and removes the package again. Needs root (CI runs as root).
set -euo pipefail
build_dir=$1
if [ "$(id -u)" -ne 0 ]; then
  echo "installing a package needs root: skipped"
  exit 77
fi
if dpkg-query -W -f='${Status}' orvane 2>/dev/null | grep -q 'install ok installed'; then
  echo "an orvane package is already installed on this machine: skipped"
  exit 77
fi
work=$(mktemp -d)
cleanup() {
  dpkg -r orvane >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$build_dir" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/orvane_*.deb)
dpkg-deb -I "$deb" | grep -E '^ Depends:.*libicu.*' >/dev/null || { echo "missing library dependencies"; dpkg-deb -I "$deb"; exit 1; }
dpkg-deb -I "$deb" | grep -E '^ Depends:.*xdg-utils' >/dev/null || { echo "missing xdg-utils dependency"; exit 1; }
dpkg -i "$deb" >/dev/null
[ -f /usr/share/man/man1/orvane.1.gz ] || { echo "manual page not installed"; exit 1; }
[ -f /usr/share/bash-completion/completions/orvane ] || { echo "bash completion not installed"; exit 1; }
[ -f /usr/share/applications/orvane.desktop ] || { echo "desktop entry not installed"; exit 1; }

mkdir "$work/home"
printf 'afficher_le_logo = non\nafficher_simulation_chargement = non\n' > "$work/home/assistantorvaneconf.tkt"
installed=$(command -v orvane)
case "$installed" in
  "$build_dir"*) echo "orvane on PATH is the build tree's, not the package's"; exit 1 ;;
esac
status=0
HOME="$work/home" NO_COLOR=1 orvane </dev/null >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || { echo "orvane exited with $status"; cat "$work/err"; exit 1; }
grep -q "bienvenue sur l'assistant Orvane" "$work/out" || { echo "no greeting"; cat "$work/out"; exit 1; }
echo "package installed and ran: $installed"
