#!/usr/bin/env bash
# Runs the tests of one tree whose names match a CTest -R pattern, in the
# suite's namespaces with only the sessions (and the remote test host) that
# those tests need, as their properties say; the tree is brought up to date
# first (a no-op takes milliseconds) and the prefix templates made if missing.
# Usage: tools/one-test.sh PATTERN [TREE]    TREE: i686 (default), x86_64
#   tools/one-test.sh GuiLoop.AutoRepeatRepeatsTheCode
#   tools/one-test.sh 'blackbox\.open_and_refused$'
set -euo pipefail
# shellcheck source=tools/paths.sh
. "$(dirname "$0")/paths.sh"
[ $# -ge 1 ] || { echo "usage: $0 PATTERN [TREE]" >&2; exit 2; }
tree=${2:-i686}
"$root/tools/build.sh" "$tree" >/dev/null
"$root/tools/in-namespace.sh" --bare "$root/tools/prefix-templates.sh"
TEST_FILTER=$1 VELDRA_TREE=$tree exec "$root/tools/in-namespace.sh" --for "$1" \
  "$root/tools/run-ctest.sh" "$tree"
