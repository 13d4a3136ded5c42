#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest (the test programs' emulator).
# Under load, Wine now and then fails to start a program at all: it prints
# "ShellExecuteEx failed: Internal error" and the program never runs. Only
# such a start is tried again, at most MAX_STARTS times in all, and each retry
# is counted as a line in $VELDRA_START_RETRY_LOG, which the run's summary
# reads. A program that ran and failed is never run again.
# Usage: wine-start.sh PROGRAM [ARG...]
set -uo pipefail
MAX_STARTS=4

out=$(mktemp)
child=""
# CTest ends a test that ran out of time with a signal: end the program too
# and keep what it printed.
stop() {
  [ -n "$child" ] && kill "$child" 2>/dev/null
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
  wait "$child"
  status=$?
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
