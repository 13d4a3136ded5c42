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

ip link set lo up
if ip -o link show | grep -v ': lo:' | grep -q .; then
  echo "the test namespace has a device other than lo; refusing to run" >&2
  exit 1
fi

xvfb_pid=""
keeper_pid=""
cleanup() {
  remote_host_stop
  [ -n "$keeper_pid" ] && { kill "$keeper_pid" 2>/dev/null || true; }
  stop_wm_display
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  true
}
trap cleanup EXIT
remote_host_start
start_xvfb

mkdir -p "$WINEPREFIX"
# The server stays up for 10 s after its last client, so it ends by itself
# should this script be killed.
if ! wineserver -p10 >/dev/null 2>&1; then
  echo "a wineserver outside the test namespace already serves $WINEPREFIX;" >&2
  echo "stop it with: WINEPREFIX=$WINEPREFIX wineserver -k" >&2
  trap - EXIT
  kill "$xvfb_pid" 2>/dev/null || true
  exit 1
fi
ensure_wine_prefix desktop
# Creating the prefix ends its server; this starts it again (and fails
# harmlessly when it is still running).
wineserver -p10 >/dev/null 2>&1 || true

# One idle Wine program for the whole run keeps the desktop process alive.
# Otherwise every test program that runs alone starts the desktop anew, and
# the desktop, which inherits the program's output, keeps CTest waiting on it
# for seconds after the program has ended.
# It waits for a line on a FIFO whose writing end only this shell holds, so
# it ends with this shell at the latest, however the shell ends, and nothing
# is left holding the caller's output.
keeper_fifo=$(mktemp -u)
mkfifo "$keeper_fifo"
wine cmd /c "set /p keep=" <"$keeper_fifo" >/dev/null 2>&1 &
keeper_pid=$!
exec {keeper_fd}>"$keeper_fifo"
rm -f "$keeper_fifo"
start_wm_display

"$@"
