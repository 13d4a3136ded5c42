# Sourced by the scripts: $root, the checkout, and $build_root, the folder of
# the build trees and Wine prefixes (build/ unless VELDRA_BUILD_DIR names
# another).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_root="${VELDRA_BUILD_DIR:-$root/build}"

# Refuses, saying why, a checkout or build folder the suite cannot use: /tmp
# itself, which the suite's own /tmp replaces (a folder under it is mounted
# back, see tools/in-test-env.sh), and a path with a newline or a semicolon,
# which CMake would split into a list.
refuse_unusable_paths() {
  local path
  for path in "$root" "$build_root"; do
    case "$path" in
      /tmp|/tmp/) echo "the suite cannot run in /tmp itself ($path): clone or build in a folder below it or elsewhere" >&2; return 1 ;;
      *$'\n'*|*\;*) echo "the suite cannot run in a path with a newline or a semicolon ('$path'): CMake splits it" >&2; return 1 ;;
    esac
  done
}
