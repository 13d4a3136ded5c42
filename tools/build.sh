#!/usr/bin/env bash
# Configures (once) and builds trees under build/: i686 and x86_64 (the
# Windows targets) and native (the platform-free logic built for Linux with
# clang and the sanitizers, its unit tests and fuzz targets). Targets named
# after a tree are all that is built of it:
#   tools/build.sh i686 x86_64 native    every tree whole (./test)
#   tools/build.sh i686 veldra probe     the program and the probe (./run)
# A Windows tree first configured for named targets has no tests, so it needs
# no GoogleTest; building it whole turns them on. When veldra.exe was among
# what a Windows tree built, its SHA-256 is printed.
#
# When nothing has changed since the last build of the same targets, CMake is
# not started at all (its check alone takes 0.2 to 0.4 s): see up_to_date.
set -euo pipefail
# shellcheck source=tools/paths.sh
. "$(dirname "$0")/paths.sh"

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

# literal_pattern VARIABLE PATH: PATH as a literal pattern of find -path.
literal_pattern() {
  local path=${2//\\/\\\\}
  path=${path//\*/\\*}
  path=${path//\?/\\?}
  path=${path//\[/\\[}
  printf -v "$1" '%s' "${path//]/\\]}"
}

# up_to_date STAMP DIR: true when the build that left STAMP.sources (touched
# before it began) and STAMP.tree (touched after it ended) still stands: no
# file of the checkout is newer than its start (outside the build folders,
# .git and Python's caches, which git ignores too), no package was installed
# or removed since (the compilers, their headers and GoogleTest are
# packages), and nothing in the tree DIR (or the tree it links to) was
# written, added or removed since its end. A file edited while that build
# ran is newer than its start, so it is built next time.
up_to_date() {
  local stamp=$1 dir=$2 newer built checkout
  [ -f "$stamp.sources" ] && [ -f "$stamp.tree" ] && [ -f "$dir/CMakeCache.txt" ] || return 1
  [ /var/lib/dpkg/status -nt "$stamp.sources" ] && return 1
  literal_pattern built "$build_root"
  literal_pattern checkout "$root"
  newer=$(find "$root" \( -path "$built" -o -path "$checkout/build" -o -path "$checkout/build-*" \
    -o -path "$checkout/.git" -o -name __pycache__ \) -prune -o -newer "$stamp.sources" -print -quit)
  [ -z "$newer" ] || return 1
  newer=$(find -H "$dir" -newer "$stamp.tree" -print -quit)
  [ -z "$newer" ]
}

# configure ARCH DIR WHOLE: makes the tree when missing; a Windows tree built
# whole gets its tests turned on.
configure() {
  local arch=$1 dir=$2 whole=$3 tests=OFF
  [ "$whole" = yes ] && tests=ON
  if [ -f "$dir/CMakeCache.txt" ]; then
    [ "$arch" != native ] && [ "$tests" = ON ] || return 0
    grep -qx 'VELDRA_TESTS:BOOL=ON' "$dir/CMakeCache.txt" && return 0
    set -- cmake "$dir" -DVELDRA_TESTS=ON
  elif [ "$arch" = native ]; then
    set -- env CC=clang CXX=clang++ cmake -S "$root/native" -B "$dir"
  else
    set -- cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DVELDRA_TESTS="$tests"
  fi
  "$@" >"$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; exit 1; }
}

mkdir -p "$build_root"
for i in "${!trees[@]}"; do
  arch=${trees[$i]}
  read -r -a names <<<"${targets[$i]}"
  dir="$build_root/$arch"
  stamp="$dir.built"
  whole=yes
  if [ ${#names[@]} -gt 0 ]; then
    whole=no
    stamp+=$(printf -- '-%s' "${names[@]}")
  fi
  if ! up_to_date "$stamp" "$dir"; then
    # A failed build leaves the stamps as they were, and with them the
    # change that made this one start.
    touch "$stamp.start"
    configure "$arch" "$dir" "$whole"
    log="$dir.build.log"
    build=(cmake --build "$dir" -j "$(nproc)")
    [ "$whole" = yes ] || build+=(--target "${names[@]}")
    if ! "${build[@]}" >"$log" 2>&1; then
      grep -E 'error|Error' "$log" | head -50
      echo "build of $arch failed; the whole log is $log"
      exit 1
    fi
    mv "$stamp.start" "$stamp.sources"
    touch "$stamp.tree"
  fi
  exe="$dir/app/veldra.exe"
  if [ "$arch" != native ] && { [ "$whole" = yes ] || [[ " ${names[*]} " == *" veldra "* ]]; }; then
    sum=$(sha256sum <"$exe")
    echo "veldra.exe ($arch) SHA-256: ${sum%% *}"
  fi
done
