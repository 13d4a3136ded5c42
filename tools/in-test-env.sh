#!/usr/bin/env bash
# Runs a command inside the test environment, as process 1 of the suite's
# namespaces (entered by tools/in-namespace.sh): a /tmp of its own, a network
# with only the loopback device up and the links to the remote test host
# (tools/remote-host.sh), the suite's name server and names
# (tools/name-server.sh), and the sessions, each an Xvfb and a Wine prefix of
# its own whose wineserver runs here, so that every socket a test makes lives
# in this namespace (tools/sessions.sh). DISPLAY and WINEPREFIX are those of
# the session "desktop". When the command ends, so does the namespace, and
# every process left in it with it.
# Usage: in-test-env.sh [--bare | --for PATTERN] COMMAND [ARG...]
#   --bare: only the namespaces and /tmp (no name server, names, remote host
#   or sessions)
#   --for PATTERN: only the sessions and the remote host that the tree's tests
#     matching PATTERN (a CTest -R pattern) need, as their properties say
#     (tests/CMakeLists.txt: use_session, needs_remote_host)
# VELDRA_TREE (default i686) is the build tree whose sessions start: without
# --for, all those its tests are registered for (its sessions.txt); their
# prefixes are its own, so that the trees run side by side.
set -euo pipefail
# shellcheck source=tools/paths.sh
. "$(dirname "$0")/paths.sh"
# shellcheck source=tools/wine-env.sh
. "$root/tools/wine-env.sh"

bare=""
pattern=""
case "${1:-}" in
  --bare) bare=1; shift ;;
  --for) pattern=$2; shift 2 ;;
esac

# This mount namespace's own /tmp: displays' lock files and Wine's server
# folders are the suite's alone, so every Wine program here reaches only a
# server started here. A checkout or build under /tmp is mounted back at its
# own path inside it, from the /tmp that the new one hides.
exec {outer_tmp}</tmp
mount -t tmpfs -o mode=1777 veldra-tmp /tmp
for path in "$root" "$build_root"; do
  # A build inside the checkout comes with it.
  [ "$path" = "$root" ] || [[ "$path" != "$root"/* ]] || continue
  case "$path" in
    /tmp/*)
      mkdir -p "$path"
      # Not canonicalized: the name of the hidden folder would lead into the
      # new /tmp.
      mount --no-canonicalize --bind "/proc/self/fd/$outer_tmp/${path#/tmp/}" "$path"
      ;;
  esac
done
exec {outer_tmp}<&-
# Wine makes its server folders under $TMPDIR when set, else under /tmp:
# here, in this /tmp, with TMPDIR unset, since Debian 13's Wine (10) crashes
# at start whenever TMPDIR is set, whatever folder it names.
unset TMPDIR

ip link set lo up
if ip -o link show | grep -v ': lo:' | grep -q .; then
  echo "the test namespace has a device other than lo; refusing to run" >&2
  exit 1
fi
if ! ip -6 -o addr show dev lo | grep -q ' ::1/128 '; then
  echo "lo has no ::1 in the test namespace (is IPv6 off in this kernel?); refusing to run" >&2
  exit 1
fi

# The evidence outlives the namespace: the cores of crashed wineservers leave
# its /tmp for the build folder.
trap save_wineserver_cores EXIT

# tests_needs SESSION PATTERN: the sessions that the tree's tests matching
# PATTERN run in (their VELDRA_SESSION) and "remote_host" when one requires
# that fixture, from CTest's listing of them. A test program whose listing of
# its cases is older than the program is listed by running it in the session
# given; in the session "none", which no environment has, such a listing
# fails at once.
tests_needs() {
  VELDRA_SESSION=$1 ctest --test-dir "$build_root/$tree" --show-only=json-v1 -R "$2" \
    2>/dev/null | python3 -c '
import json, sys
needs = set()
for test in json.load(sys.stdin)["tests"]:
    for p in test.get("properties", []):
        if p["name"] == "ENVIRONMENT":
            needs.update(v.split("=", 1)[1] for v in p["value"] if v.startswith("VELDRA_SESSION="))
        elif p["name"] == "FIXTURES_REQUIRED" and "remote_host" in p["value"]:
            needs.add("remote_host")
print(" ".join(sorted(needs)))' 2>/dev/null
}

if [ -z "$bare" ]; then
  # shellcheck source=tools/name-server.sh
  . "$root/tools/name-server.sh"
  # shellcheck source=tools/remote-host.sh
  . "$root/tools/remote-host.sh"
  # shellcheck source=tools/sessions.sh
  . "$root/tools/sessions.sh"
  tree=${VELDRA_TREE:-i686}
  name_server_start
  suite_names_start
  if [ -n "$pattern" ]; then
    started=()
    if ! needs=$(tests_needs none "$pattern"); then
      # The test programs list their cases on the unit tests' desktop.
      start_sessions "$tree" desktop
      started=(desktop)
      needs=$(tests_needs desktop "$pattern") || { echo "CTest could not list the tests of $tree" >&2; exit 1; }
    fi
    sessions=()
    for need in $needs; do
      case "$need" in
        remote_host) remote_host_start ;;
        desktop) [ ${#started[@]} -gt 0 ] || sessions+=(desktop) ;;
        *) sessions+=("$need") ;;
      esac
    done
  else
    sessions=(desktop virtual)
    if [ -f "$build_root/$tree/sessions.txt" ]; then
      read -r -a sessions <"$build_root/$tree/sessions.txt"
    fi
    remote_host_start
  fi
  [ ${#sessions[@]} -eq 0 ] || start_sessions "$tree" "${sessions[@]}"
  # The session "desktop" is the environment's own, when it was started.
  if [ -n "${VELDRA_DISPLAY_desktop:-}" ]; then
    export DISPLAY=$VELDRA_DISPLAY_desktop WINEPREFIX=$VELDRA_PREFIX_desktop
  fi
fi

"$@"
