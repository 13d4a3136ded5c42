#!/usr/bin/env bash
# Configures (once) and builds trees under build/ with Ninja: i686 and x86_64
# (the Windows targets) and native (the platform-free logic built for Linux
# with clang and the sanitizers, its unit tests and fuzz targets). Targets
# named after a tree are all that is built of it:
#   tools/build.sh i686 x86_64 native    every tree whole (./test)
#   tools/build.sh i686 veldra probe     the program and the probe (./run)
# A Windows tree first configured for named targets has no tests, so it needs
# no GoogleTest; building it whole turns them on. When veldra.exe was among
# what a Windows tree built, its SHA-256 is printed.
#
# Ninja decides what is out of date (its check takes milliseconds). What no
# build tool sees is a change of the installed packages (a compiler, its
# libraries, GoogleTest): a tree last built before the package database
# changed is built again from clean.
set -euo pipefail
# shellcheck source=tools/paths.sh
. "$(dirname "$0")/paths.sh"
# The package database; its time is that of the last install or removal.
packages=${VELDRA_PACKAGE_DATABASE:-/var/lib/dpkg/status}

trees=()
targets=()
for word in "$@"; do
  case "$word" in
    i686 | x86_64 | native)
      trees+=("$word")
      targets+=("")
      ;;
    *)
      if [ ${#trees[@]} -eq 0 ]; then
        echo "tools/build.sh: the target $word comes before any tree (i686, x86_64, native)" >&2
        exit 2
      fi
      targets[-1]+=" $word"
      ;;
  esac
done

# configure ARCH DIR WHOLE: makes the tree when missing (or when it was made
# for another generator); a Windows tree built whole gets its tests turned on.
configure() {
  local arch=$1 dir=$2 whole=$3 tests=OFF
  [ "$whole" = yes ] && tests=ON
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dir/CMakeCache.txt"; then
    rm -rf "$dir"
  fi
  if [ -f "$dir/CMakeCache.txt" ]; then
    [ "$arch" != native ] && [ "$tests" = ON ] || return 0
    grep -qx 'VELDRA_TESTS:BOOL=ON' "$dir/CMakeCache.txt" && return 0
    set -- cmake "$dir" -DVELDRA_TESTS=ON
  elif [ "$arch" = native ]; then
    set -- env CC=clang CXX=clang++ cmake -G Ninja -S "$root/native" -B "$dir"
  else
    set -- cmake -G Ninja -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DVELDRA_TESTS="$tests"
  fi
  "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
}

mkdir -p "$build_root"
for i in "${!trees[@]}"; do
  arch=${trees[$i]}
  read -r -a names <<<"${targets[$i]}"
  dir="$build_root/$arch"
  whole=yes
  [ ${#names[@]} -eq 0 ] || whole=no
  configure "$arch" "$dir" "$whole"
  # Made when a build ends well, with the time it began, so that packages
  # installed while it ran are seen next time; a tree whose last good build
  # began before the packages last changed starts from clean. Inside the
  # tree, so that a build root linking to it shares it.
  stamp="$dir/packages-seen"
  clean=()
  [ "$stamp" -nt "$packages" ] || clean=(-t clean)
  touch "$dir/packages-start"
  log="$dir.build.log"
  if { [ ${#clean[@]} -eq 0 ] || ninja -C "$dir" "${clean[@]}"; } >"$log" 2>&1 &&
      ninja -C "$dir" ${names[@]+"${names[@]}"} >>"$log" 2>&1; then
    mv "$dir/packages-start" "$stamp"
  else
    grep -E 'error|Error|FAILED' "$log" | head -50
    echo "build of $arch failed; the whole log is $log"
    exit 1
  fi
  exe="$dir/app/veldra.exe"
  if [ "$arch" != native ] && { [ "$whole" = yes ] || [[ " ${names[*]} " == *" veldra "* ]]; }; then
    sum=$(sha256sum <"$exe")
    echo "veldra.exe ($arch) SHA-256: ${sum%% *}"
  fi
done
