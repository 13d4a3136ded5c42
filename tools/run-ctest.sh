#!/usr/bin/env bash
# Runs CTest for each given target's build tree; fails when any run fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root="${VELDRA_BUILD_DIR:-$root/build}"
status=0
for arch in "$@"; do
  echo "== tests for $arch"
  ctest --test-dir "$build_root/$arch" -j "${TEST_JOBS:-8}" --output-on-failure \
    --timeout 300 ${TEST_FILTER:+-R "$TEST_FILTER"} || status=1
done
exit $status
