#!/usr/bin/env bash
# Installs every Debian package that building, running and testing the assistant needs.
# `scripts/setup.sh windows` adds the cross compiler and Wine for the Windows build, so that
# the Linux path never waits for them. Idempotent and quiet when everything is already there;
# refreshes the package lists only when something is missing. Works as root without standard
# input, uses sudo otherwise.
# `scripts/setup.sh fuzz` also installs the compiler the fuzz targets need, `tidy` clang-tidy 19.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config ccache
  # libraries
  libasio-dev libcurl4-openssl-dev nlohmann-json3-dev libicu-dev libfmt-dev
  libespeak-ng-dev libpcaudio-dev libasound2-dev libedit-dev
  # running
  xdg-utils ca-certificates
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libssl-dev openssl
  faketime hyperfine curl jq valgrind time python3
  # a real browser renders the weather page in the slow tests
  chromium
  # proving that no test leaves the machine (scripts/check-network.sh)
  strace iproute2
  # package checks: Debian's policy, desktop entry, AppStream data, shell completions
  lintian desktop-file-utils appstream bash-completion zsh
)
case "${1:-}" in
  "") ;;
  windows)
    # The MinGW-w64 compiler with POSIX threads (std::thread, std::mutex) and Wine to run
    # the result. Recommends would pull in and upgrade desktop graphics libraries that a
    # console program never uses.
    packages+=(g++-mingw-w64-x86-64-posix wine64 wine)
    ;;
  fuzz)
    # Our Debian's clang 14 cannot compile the standard library's std::expected; clang 19 can.
    packages+=(clang-19 libclang-rt-19-dev)
    ;;
  tidy)
    # clang-tidy 19 has the coroutine lifetime checks; 14 does not.
    packages+=(clang-tidy-19)
    ;;
  *)
    echo "usage: $0 [windows|fuzz|tidy]" >&2
    exit 2
    ;;
esac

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
