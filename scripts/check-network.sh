#!/usr/bin/env bash
# Proves that no test leaves the machine. Runs the tests of the built program (`ctest -L e2e`,
# then the unit tests) under strace in a network namespace of their own, where only the loopback
# exists, so that even a faulty test has no way out while it is caught. Fails on any connection
# or datagram to an address off the loopback and on any host name asked of a name server (port
# 53, wherever), naming the test that did it. Also fails when a test fails.
# Usage, after `cmake --build --preset release`, as root, with no standard input needed:
#   ./scripts/check-network.sh [PRESET]
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}

if [ -z "${ORVANE_NETWORK_CHECK_INSIDE:-}" ]; then
  if [ "$(id -u)" -ne 0 ]; then
    # A user namespace would do for the network, but not for the tests that run the program as
    # another user.
    echo "check-network.sh : à lancer en root" >&2
    exit 2
  fi
  ./scripts/setup.sh
  exec unshare --net --mount env ORVANE_NETWORK_CHECK_INSIDE=1 "$0" "$@" </dev/null
fi

ip link set lo up
# A running nscd or systemd-resolved would look names up for the tests in their own processes,
# out of sight. With their sockets hidden (in this mount namespace only) the C library asks the
# name servers itself, where strace sees it.
for folder in /run/nscd /run/systemd/resolve; do
  if [ -d "$folder" ]; then mount -t tmpfs none "$folder"; fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Only these calls stop the tests (seccomp), so the tests run at nearly their own speed: the
# ones that reach an address, and the ones that say which process belongs to which test.
traced=connect,sendto,sendmsg,sendmmsg,execve,clone,clone3,fork,vfork
tests=0
for label in e2e unit; do
  echo "== réseau : ctest -L $label, sous strace, sans autre réseau que la boucle locale"
  strace --follow-forks --seccomp-bpf -qq -e signal=none -s 512 -e trace="$traced" \
    -o "$work/trace-$label" ctest --preset "$preset" -L "$label" || tests=1
done

python3 - "$work"/trace-* <<'PY'
import re
import sys

CALL = re.compile(r"^(\d+)\s+(?:<\.\.\. )?(\w+)")
RETURNED = re.compile(r"= (\d+)\s*(?:<unfinished \.\.\.>)?$")
INET = re.compile(r'sa_family=AF_INET, sin_port=htons\((\d+)\), sin_addr=inet_addr\("([^"]*)"\)')
INET6 = re.compile(r'sa_family=AF_INET6, sin6_port=htons\((\d+)\),[^}]*?inet_pton\(AF_INET6, "([^"]*)"')
UNIX = re.compile(r'sa_family=AF_UNIX, sun_path=(?:@)?"([^"]*)"')
NAME_SERVICES = ("nscd", "systemd/resolve", "io.systemd.Resolve")


def stays_on_loopback(address):
    return address.startswith("127.") or address in ("::1",) or address.startswith("::ffff:127.")


def escapes(call):
    """What a call tries that leaves the machine or asks for a host name; None when nothing."""
    for port, address in INET.findall(call) + INET6.findall(call):
        if port == "53":
            return f"serveur de noms interrogé ({address}, port 53)"
        if not stays_on_loopback(address):
            return f"connexion hors de la machine ({address}, port {port})"
    for path in UNIX.findall(call):
        if any(service in path for service in NAME_SERVICES) and re.search(r"\) = 0$", call.rstrip()):
            return f"service de noms joint ({path})"
    return None


parents, commands, found, connections = {}, {}, [], 0
for trace in sys.argv[1:]:
    with open(trace, errors="replace") as lines:
        for line in lines:
            match = CALL.match(line)
            if not match:
                continue
            pid, name = int(match[1]), match[2]
            if name in ("clone", "clone3", "fork", "vfork"):
                child = RETURNED.search(line.rstrip())
                if child and int(child[1]) > 0:
                    parents[int(child[1])] = pid
            elif name == "execve" and "<... execve resumed>" not in line:
                commands[pid] = line
            elif name in ("connect", "sendto", "sendmsg", "sendmmsg"):
                connections += name == "connect"
                reason = escapes(line)
                if reason:
                    found.append((pid, reason, line.strip()))


def test_of(pid):
    seen = set()
    while pid in commands or pid in parents:
        if pid in seen:
            break
        seen.add(pid)
        test = re.search(r'"--gtest_filter=([^"]*)"', commands.get(pid, ""))
        if test:
            return test[1]
        pid = parents.get(pid)
    return "(aucun test identifié)"


if connections == 0:
    print("réseau : strace n'a vu aucune connexion, pas même en local : la vérification ne prouve rien")
    sys.exit(1)
if found:
    print("réseau : des tests sortent de la machine ou demandent un nom d'hôte :")
    reported = set()
    for pid, reason, call in found:
        key = (test_of(pid), reason)
        if key in reported:
            continue
        reported.add(key)
        print(f"  {key[0]} : {key[1]}\n      {call[:300]}")
    sys.exit(1)
print(f"réseau : {connections} connexions, toutes sur la boucle locale ; aucun nom d'hôte demandé")
PY
exit "$tests"
