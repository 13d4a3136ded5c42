#!/usr/bin/env bash
# The long fuzzing run: builds the native tree and runs every fuzz target (or
# those named) side by side for SECONDS each (default 600) over its committed
# seeds and the corpus it has grown in the build tree. ./test runs the same
# targets for a few seconds each. A crash leaves its input under
# build/native/fuzz-artifacts/; replay it with build/native/NAME_fuzz FILE.
# Usage: tools/fuzz.sh [SECONDS [NAME...]]
set -euo pipefail
# shellcheck source=tools/paths.sh
. "$(dirname "$0")/paths.sh"
seconds="${1:-600}"
shift || true
"$root/tools/install-deps.sh"
"$root/tools/build.sh" native
dir="$build_root/native"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < <(cd "$root/fuzz/corpus" && ls)
fi
pids=()
for n in "${names[@]}"; do
  "$root/tools/fuzz-target.sh" "$dir" "$n" "$seconds" >"$dir/fuzz-$n.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!names[@]}"; do
  n="${names[$i]}"
  if wait "${pids[$i]}"; then result=passed; else result=FAILED; status=1; fi
  runs=$(grep -o 'number_of_executed_units: [0-9]*' "$dir/fuzz-$n.log" | grep -o '[0-9]*$' || echo 0)
  echo "$n: $result, $runs executions in $seconds s (log: $dir/fuzz-$n.log)"
done
exit $status
