#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the assistant needs.
# Idempotent and quiet when everything is already there; refreshes the package lists only
# when something is missing. Works as root without standard input, uses sudo otherwise.
# `setup.sh fuzz` also installs the compiler the fuzz targets need.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config
  # libraries
  libasio-dev libcurl4-openssl-dev nlohmann-json3-dev libicu-dev libfmt-dev
  libespeak-ng-dev libpcaudio-dev libasound2-dev
  # running
  xdg-utils ca-certificates
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libssl-dev openssl
  faketime hyperfine curl jq valgrind time python3
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang-19 libclang-rt-19-dev)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
echo "Installation des paquets manquants : ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq </dev/null
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null >/dev/null
