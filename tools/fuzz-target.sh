#!/usr/bin/env bash
# One bounded run of a fuzz target of the native tree, as ./test (through
# CTest) and tools/fuzz.sh start it: SECONDS over the target's committed seeds
# (read only) and a corpus of its own in the build tree, which grows from run
# to run; a crash leaves its input under fuzz-artifacts/ of the build tree.
# Usage: fuzz-target.sh NATIVE_BUILD_DIR NAME SECONDS
set -euo pipefail
# shellcheck source=tools/paths.sh
. "$(dirname "$0")/paths.sh"
dir=$1 name=$2 seconds=$3
mkdir -p "$dir/fuzz-corpus/$name" "$dir/fuzz-artifacts"
# A smaller quarantine keeps each run at about 100 MB, so that every target
# can run side by side.
export ASAN_OPTIONS=quarantine_size_mb=16
exec "$dir/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  -artifact_prefix="$dir/fuzz-artifacts/$name-" "$dir/fuzz-corpus/$name" "$root/fuzz/corpus/$name"
