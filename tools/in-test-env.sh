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
# Usage: in-test-env.sh [--bare] COMMAND [ARG...]
#   --bare: only the namespaces and /tmp (no name server, names, remote host
#   or sessions)
# VELDRA_TREE (default i686) is the build tree whose sessions start: those
# its tests are registered for (its sessions.txt), and their prefixes are its
# own, so that the trees run side by side.
set -euo pipefail
# shellcheck source=tools/paths.sh
. "$(dirname "$0")/paths.sh"
# shellcheck source=tools/wine-env.sh
. "$root/tools/wine-env.sh"

bare=""
[ "${1:-}" != --bare ] || { bare=1; shift; }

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

if [ -z "$bare" ]; then
  # shellcheck source=tools/name-server.sh
  . "$root/tools/name-server.sh"
  # shellcheck source=tools/remote-host.sh
  . "$root/tools/remote-host.sh"
  # shellcheck source=tools/sessions.sh
  . "$root/tools/sessions.sh"
  tree=${VELDRA_TREE:-i686}
  sessions=(desktop virtual)
  if [ -f "$build_root/$tree/sessions.txt" ]; then
    read -r -a sessions <"$build_root/$tree/sessions.txt"
  fi
  name_server_start
  suite_names_start
  remote_host_start
  start_sessions "$tree" "${sessions[@]}"
  export DISPLAY=$VELDRA_DISPLAY_desktop WINEPREFIX=$VELDRA_PREFIX_desktop
fi

"$@"
