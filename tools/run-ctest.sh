#!/usr/bin/env bash
# Runs CTest for each given build tree; fails when any run fails. A failed
# test runs once more: under load, Wine now and then fails to start a program
# ("ShellExecuteEx failed"), which says nothing about the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root="${VELDRA_BUILD_DIR:-$root/build}"
status=0
for arch in "$@"; do
  echo "== tests for $arch"
  ctest --test-dir "$build_root/$arch" -j "${TEST_JOBS:-8}" --output-on-failure \
    --timeout 300 --repeat until-pass:2 ${TEST_FILTER:+-R "$TEST_FILTER"} || status=1
done
exit $status
