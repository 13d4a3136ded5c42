#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest (the test programs' emulator),
# in the session named by $VELDRA_SESSION when set (tools/sessions.sh). A
# start that Wine itself failed is made again as tests/harness/wine_start.py
# rules (the one home of that rule, which counts and prints each retry); a
# program that ran and failed is never run again.
# A program still running after VELDRA_STILL_LIMIT seconds (100, under the
# tests' limit of 120 s, at which CTest would kill this script alone and lose
# the output) has its threads' stacks printed and is ended: a hang is shown
# where it stood.
# Usage: wine-start.sh PROGRAM [ARG...]
set -uo pipefail
if [ -n "${VELDRA_SESSION:-}" ]; then
  # shellcheck source=tools/session-env.sh
  . "$(dirname "$0")/session-env.sh"
  enter_session "$VELDRA_SESSION" || exit 1
fi
rule="$(dirname "$0")/../tests/harness/wine_start.py"
limit=${VELDRA_STILL_LIMIT:-100}

out=$(mktemp)
child=""
timer=""
# An interrupted run ends the program too and keeps what it printed.
stop() {
  [ -n "$child" ] && kill "$child" 2>/dev/null
  [ -n "$timer" ] && kill "$timer" 2>/dev/null
  cat "$out"
  rm -f "$out"
  exit 143
}
trap stop TERM INT

attempt=0
while true; do
  attempt=$((attempt + 1))
  # The output goes to a file, not a pipe: Wine's helper processes inherit
  # it and may outlive the program.
  wine "$@" >"$out" 2>&1 </dev/null &
  child=$!
  sleep "$limit" &
  timer=$!
  wait -n -p ended "$child" "$timer"
  status=$?
  if [ "$ended" = "$timer" ]; then
    cat "$out"
    echo "$1 still ran after $limit s; what it was doing:"
    "$(dirname "$0")/wine-hung.sh" "$child" "$@"
    wait "$child"
    rm -f "$out"
    exit 124
  fi
  kill "$timer" 2>/dev/null
  wait "$timer" 2>/dev/null
  child=""
  if [ "$status" -ne 0 ] && python3 "$rule" "$attempt" "$out" "$@"; then
    sleep 0.2
    continue
  fi
  break
done
cat "$out"
rm -f "$out"
exit "$status"
