#!/usr/bin/env bash
# install-deps.sh [run|test]: installs the Debian packages that ./run (run) or
# the whole suite (test, also without an argument) needs, and says nothing
# when they are all there.
# Holds on Debian 12 and 13: only names that both archives carry (the
# unversioned clang, llvm and libclang-rt-dev follow each release's own
# LLVM). Runs apt-get as root, or through sudo for any other user.
set -euo pipefail

# ./run: the i686 build, Wine for a 32-bit program with its own faces, and for
# a machine without a display the virtual one, xdpyinfo to find out and
# ImageMagick's import for the screenshot.
run_packages=(g++-mingw-w64-i686-posix cmake ninja-build
              wine wine32:i386 fonts-wine xvfb x11-utils imagemagick)
# The suite: the x86_64 tree and its Wine, the native tree (clang with the
# sanitizers' and libFuzzer's runtime, llvm-symbolizer for their reports),
# GoogleTest, X input, the window managers of the black-box runs, the
# namespaces and the slow link to the remote test host.
test_packages=("${run_packages[@]}" g++-mingw-w64-x86-64-posix wine64
               clang libclang-rt-dev llvm googletest python3
               xdotool wmctrl openbox icewm fluxbox
               iproute2 util-linux vde2)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${test_packages[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

# One dpkg-query for the whole list keeps the common case (all installed)
# at a few milliseconds; it fails for a name dpkg has never seen.
if statuses=$(dpkg-query -W -f='${db:Status-Status}\n' "${packages[@]}" 2>/dev/null) &&
    ! grep -qvx installed <<<"$statuses"; then
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Installing them needs root: run this as root, or as a user with sudo." >&2
    exit 1
  fi
  as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
# sudo clears the environment, so the front end is set on the far side.
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
