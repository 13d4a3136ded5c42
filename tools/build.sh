#!/usr/bin/env bash
# Configures (once) and builds the given targets (i686, x86_64) under build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_root="${VELDRA_BUILD_DIR:-$root/build}"
jobs=$(nproc)
for arch in "$@"; do
  dir="$build_root/$arch"
  mkdir -p "$build_root"
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch.cmake" \
      -DCMAKE_BUILD_TYPE=Release >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
  fi
  log="$dir.build.log"
  if ! cmake --build "$dir" -j "$jobs" >"$log" 2>&1; then
    grep -E 'error|Error' "$log" | head -50
    echo "build of $arch failed; the whole log is $log"
    exit 1
  fi
done
