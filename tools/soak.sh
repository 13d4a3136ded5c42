#!/usr/bin/env bash
# The long soaks, outside CTest's time limits, in the test environment:
#   tools/soak.sh connection N   N CS_connect/CS_close cycles (./test: 4000)
#   tools/soak.sh input N        N random input events into veldra.exe
#                                (./test: 3000), with presses of TEST
#   tools/soak.sh watch N        N seconds of watching a port that opens and
#                                closes every 7 s (./test: 40)
# Both print their figures (durations, handle counts, working set) at the
# end. VELDRA_SOAK_ARCH chooses the target (default i686).
set -euo pipefail
# shellcheck source=tools/paths.sh
. "$(dirname "$0")/paths.sh"
arch="${VELDRA_SOAK_ARCH:-i686}"
mode="${1:-}"
count="${2:-}"
case "$mode" in
  connection|input|watch) ;;
  *) echo "usage: tools/soak.sh connection|input|watch COUNT" >&2; exit 2 ;;
esac
[[ "$count" =~ ^[0-9]+$ ]] || { echo "COUNT must be a number" >&2; exit 2; }
"$root/tools/install-deps.sh"
"$root/tools/build.sh" "$arch"
dir="$build_root/$arch"
"$root/tools/in-namespace.sh" --bare "$root/tools/prefix-templates.sh"
export VELDRA_TREE=$arch
if [ "$mode" = connection ]; then
  exec "$root/tools/in-namespace.sh" env VELDRA_SOAK_CYCLES="$count" \
    wine "$dir/tests/soak_tests.exe" --gtest_filter='ConnectionSoak.*'
fi
if [ "$mode" = watch ]; then
  exec "$root/tools/in-namespace.sh" python3 "$root/tests/soak/watch_soak.py" \
    --exe "$dir/app/veldra.exe" --probe "$dir/tests/probe.exe" \
    --soak-probe "$dir/tests/soak_probe.exe" --artifacts "$dir/soak-artifacts" --seconds "$count"
fi
exec "$root/tools/in-namespace.sh" python3 "$root/tests/soak/ui_soak.py" \
  --exe "$dir/app/veldra.exe" --probe "$dir/tests/probe.exe" \
  --soak-probe "$dir/tests/soak_probe.exe" --artifacts "$dir/soak-artifacts" --events "$count"
