#!/usr/bin/env bash
# Makes the suite's two prefix templates (tools/wine-env.sh), side by side on
# an Xvfb of their own, when they are missing or out of date; runs in the
# suite's namespaces (tools/in-namespace.sh --bare), while the trees build.
set -euo pipefail
# shellcheck source=tools/paths.sh
. "$(dirname "$0")/paths.sh"
# shellcheck source=tools/wine-env.sh
. "$root/tools/wine-env.sh"
# Current templates need no display and no wineserver (which take seconds).
template_is_current desktop && template_is_current plain && exit 0
logs=/tmp/veldra-templates
mkdir -p "$logs"
if ! start_xvfb "$logs/xvfb.log"; then
  echo "test environment: the Xvfb for the prefix templates did not start; its output:" >&2
  sed 's/^/  /' "$logs/xvfb.log" | tail -40 >&2
  exit 1
fi
declare -A pids=()
for kind in desktop plain; do
  VELDRA_WINE_LOG="$logs/$kind.log" prefix_template "$kind" >>"$logs/$kind.log" 2>&1 &
  pids[$kind]=$!
done
status=0
for kind in desktop plain; do
  if ! wait "${pids[$kind]}"; then
    echo "test environment: making the $kind prefix template failed; its output:" >&2
    sed 's/^/  /' "$logs/$kind.log" | tail -40 >&2
    status=1
  fi
done
exit $status
