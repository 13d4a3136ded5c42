#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest (the test programs' emulator).
# Under load, Wine now and then fails to start a program at all: it prints
# "ShellExecuteEx failed: Internal error" and the program never runs. Only
# such a start is tried again, at most MAX_STARTS times in all, and each retry
# is counted as a line in $VELDRA_START_RETRY_LOG, which the run's summary
# reads. A program that ran and failed is never run again.
# A program still running after VELDRA_STILL_LIMIT seconds (100, under the
# tests' limit of 120 s, at which CTest would kill this script alone and lose
# the output) has its threads' stacks printed and is ended: a hang is shown
# where it stood.
# Usage: wine-start.sh PROGRAM [ARG...]
set -uo pipefail
MAX_STARTS=4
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

# Nothing but Wine's own start-up failure lines in the output, and the
# failure line among them.
failed_to_start() {
  grep -q 'ShellExecuteEx failed' "$out" &&
    ! grep -v -e 'ShellExecuteEx failed' -e 'Application could not be started' \
      -e '^[[:space:]]*$' "$out" | grep -q .
}

for attempt in $(seq "$MAX_STARTS"); do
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
  if [ "$status" -ne 0 ] && failed_to_start && [ "$attempt" -lt "$MAX_STARTS" ]; then
    [ -n "${VELDRA_START_RETRY_LOG:-}" ] &&
      echo "$*: start $attempt failed" >>"$VELDRA_START_RETRY_LOG"
    continue
  fi
  break
done
cat "$out"
rm -f "$out"
exit "$status"
