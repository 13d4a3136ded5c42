#!/usr/bin/env bash
# Configures (once) and builds the given targets under build/: i686 and
# x86_64 (the Windows targets) and native (the platform-free logic built for
# Linux with clang and the sanitizers, its unit tests and fuzz targets).
set -euo pipefail
# shellcheck source=tools/paths.sh
. "$(dirname "$0")/paths.sh"
jobs=$(nproc)
for arch in "$@"; do
  dir="$build_root/$arch"
  mkdir -p "$build_root"
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    if [ "$arch" = native ]; then
      CC=clang CXX=clang++ cmake -S "$root/native" -B "$dir" \
        >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
    else
      cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=Release >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
    fi
  fi
  log="$dir.build.log"
  if ! cmake --build "$dir" -j "$jobs" >"$log" 2>&1; then
    grep -E 'error|Error' "$log" | head -50
    echo "build of $arch failed; the whole log is $log"
    exit 1
  fi
done
