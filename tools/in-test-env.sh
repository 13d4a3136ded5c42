#!/usr/bin/env bash
# Runs a command inside the test environment: a private network namespace
# (entered by the caller, as ./test does) with only the loopback device up and
# the links to the remote test host (tools/remote-host.sh), an
# Xvfb of its own and the suite's own Wine prefix, whose wineserver is started
# here so that every socket a test or benchmark makes lives in this namespace.
# Usage: in-test-env.sh COMMAND [ARG...]
set -euo pipefail
# shellcheck source=tools/paths.sh
. "$(dirname "$0")/paths.sh"
# shellcheck source=tools/wine-env.sh
. "$root/tools/wine-env.sh"
# shellcheck source=tools/remote-host.sh
. "$root/tools/remote-host.sh"
# shellcheck source=tools/wm-display.sh
. "$root/tools/wm-display.sh"
# shellcheck source=tools/name-server.sh
. "$root/tools/name-server.sh"

refuse_prefix_served_outside "$WINEPREFIX" "$VELDRA_WM_PREFIX" || exit 1
# This mount namespace's own /tmp (see tools/in-namespace.sh): another
# suite's Xvfb lock files name process numbers of another namespace, and
# Wine finds a prefix's server through a folder in /tmp, so every Wine
# program here reaches only the server started here, inside the namespace.
mount -t tmpfs -o mode=1777 veldra-tmp /tmp

ip link set lo up
if ip -o link show | grep -v ': lo:' | grep -q .; then
  echo "the test namespace has a device other than lo; refusing to run" >&2
  exit 1
fi

xvfb_pid=""
keeper_pid=""
cleanup() {
  # Every step runs, whatever an earlier one returned (a waited-for process
  # that ends by its signal returns 143): a step cut short would leave the
  # displays and the wineserver behind, and the next run would refuse the
  # prefix that server still serves.
  set +e
  remote_host_stop
  stop_wm_display
  stop_wine_session "$keeper_pid"
  save_wineserver_cores
}
trap cleanup EXIT
name_server_start
remote_host_start
start_xvfb

mkdir -p "$WINEPREFIX"
start_wineserver
ensure_wine_prefix desktop
# Creating the prefix ends its server; this starts it again (and fails
# harmlessly when it is still running).
start_wineserver || true
start_wine_keeper keeper_pid
start_wm_display

"$@"
