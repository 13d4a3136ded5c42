#!/usr/bin/env bash
# Builds the i686 target and runs the benchmarks given by name (all of them
# without names) in the test environment: bench/NAME.exe programs, and
# bench/NAME.py scripts, which get the build tree. Each prints its figures
# beside a baseline measured in the same run. The programs that the scripts
# start and their X helper are no benchmarks of their own.
set -euo pipefail
# shellcheck source=tools/paths.sh
. "$(dirname "$0")/paths.sh"
"$root/tools/install-deps.sh"
"$root/tools/build.sh" i686
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < <( (cd "$build_root/i686/bench" 2>/dev/null && ls ./*.exe; cd "$root/bench" && ls ./*.py) \
    2>/dev/null | sed 's|^\./||; s|\.exe$||; s|\.py$||' |
    grep -vxE 'minimal_window|bare_window|veldra_stamped|minimal_window_stamped|x_display')
fi
cmd=""
for n in "${names[@]}"; do
  if [ -f "$root/bench/$n.py" ]; then
    cmd+="echo '== $n'; python3 '$root/bench/$n.py' --build '$build_root/i686';"
  else
    cmd+="echo '== $n'; wine '$build_root/i686/bench/$n.exe' </dev/null;"
  fi
done
[ -n "$cmd" ] || { echo "no benchmarks built"; exit 0; }
"$root/tools/in-namespace.sh" --bare "$root/tools/prefix-templates.sh"
exec "$root/tools/in-namespace.sh" bash -c "$cmd"
