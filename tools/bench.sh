#!/usr/bin/env bash
# Builds the i686 target and runs the benchmark programs given by name (all
# of them without names) in the test environment; each prints its figures
# beside a baseline measured in the same run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root="${VELDRA_BUILD_DIR:-$root/build}"
"$root/tools/install-deps.sh"
"$root/tools/build.sh" i686
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < <(cd "$build_root/i686/bench" 2>/dev/null && ls ./*.exe 2>/dev/null | sed 's|^\./||; s|\.exe$||')
fi
cmd=""
for n in "${names[@]}"; do
  cmd+="echo '== $n'; wine '$build_root/i686/bench/$n.exe';"
done
[ -n "$cmd" ] || { echo "no benchmarks built"; exit 0; }
exec "$root/tools/in-namespace.sh" bash -c "$cmd"
