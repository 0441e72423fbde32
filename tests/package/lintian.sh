#!/usr/bin/env bash
# Packs the Debian package the way the README says (cpack -G DEB in the build folder) and has it
# checked: lintian with no error nor warning, the desktop entry by desktop-file-validate, the
# AppStream data by appstreamcli, the zsh completion by zsh's own parser. Also checks that the
# shipped binary carries no debug information and that the files land where the README says.
set -euo pipefail
build_dir=$1
for tool in lintian desktop-file-validate appstreamcli zsh; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (./scripts/setup.sh installs it): skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build_dir" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/orvane_*.deb)
dpkg-deb -x "$deb" "$work/root"

failures=0
fail() { echo "$*"; failures=$((failures + 1)); }

for path in usr/bin/orvane usr/share/man/man1/orvane.1.gz usr/share/doc/orvane/copyright \
            usr/share/doc/orvane/changelog.gz usr/share/bash-completion/completions/orvane \
            usr/share/zsh/vendor-completions/_orvane usr/share/applications/orvane.desktop \
            usr/share/icons/hicolor/scalable/apps/orvane.svg \
            usr/share/metainfo/example.orvane.Orvane.metainfo.xml; do
  [ -f "$work/root/$path" ] || fail "not in the package: /$path"
done
if readelf -S "$work/root/usr/bin/orvane" | grep -q '\.debug_info'; then
  fail "usr/bin/orvane still carries its debug information"
fi

# Errors and warnings fail; what lintian only notes (info, pedantic) is shown, not held against us.
if ! lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1; then
  fail "lintian refuses the package:"
  cat "$work/lintian"
fi
desktop-file-validate "$work/root/usr/share/applications/orvane.desktop" || fail "desktop entry refused"
appstreamcli validate --no-net --explain "$work/root/usr/share/metainfo/example.orvane.Orvane.metainfo.xml" \
  || fail "AppStream data refused"
zsh -n "$work/root/usr/share/zsh/vendor-completions/_orvane" || fail "zsh cannot parse _orvane"

[ "$failures" -eq 0 ] || exit 1
echo "lintian, desktop-file-validate and appstreamcli accept $(basename "$deb")"
