#!/usr/bin/env bash
# Runs CTest for each given build tree; fails when any run fails. No test runs
# a second time. Starts of a program that Wine itself failed (see
# tools/wine-start.sh) are tried again and counted in each tree's
# start-retries.log; the summary says how many there were. A crash of the
# suite's wineserver during a tree fails the run and is named as such.
set -euo pipefail
# shellcheck source=tools/paths.sh
. "$(dirname "$0")/paths.sh"
status=0
# shellcheck source=tools/wine-env.sh
. "$root/tools/wine-env.sh"
# A user whose hard limit allows no core file (sudo -u gives 0) gets none from
# a crashed wineserver either: say so, since such a crash is named by its core.
if [ "$(ulimit -H -c)" = 0 ]; then
  echo "core files are off for this user (hard limit 0): a crash of the suite's wineserver" \
    "would show only as the failures of the programs it served"
fi
for arch in "$@"; do
  echo "== tests for $arch"
  cores_before=$(wineserver_cores | wc -l)
  export VELDRA_START_RETRY_LOG="$build_root/$arch/start-retries.log"
  : >"$VELDRA_START_RETRY_LOG"
  ctest --test-dir "$build_root/$arch" -j "${TEST_JOBS:-$(nproc)}" --output-on-failure \
    --timeout 300 ${TEST_FILTER:+-R "$TEST_FILTER"} || status=1
  # A test program whose listing came back empty would have its cases left
  # out of the run without a word: that fails the run, and the empty listing
  # is removed so that the next run lists the program again.
  for listing in "$build_root/$arch"/tests/*_tests.cmake; do
    [ -e "$listing" ] || continue
    if ! grep -q '^add_test(' "$listing"; then
      echo "no test cases were listed by $(basename "$listing" | sed 's/\[.*//'): the run is incomplete"
      rm -f "$listing"
      status=1
    fi
  done
  if [ "$(wineserver_cores | wc -l)" -ne "$cores_before" ]; then
    echo "the suite's wineserver crashed during the $arch tests: the programs it served" \
      "stood still where they were (its core is kept in $build_root)"
    status=1
  fi
  retries=$(wc -l <"$VELDRA_START_RETRY_LOG")
  if [ "$retries" -eq 0 ]; then
    echo "Wine start retries for $arch: 0"
  else
    echo "Wine start retries for $arch: $retries (listed in $VELDRA_START_RETRY_LOG)"
  fi
done
exit $status
