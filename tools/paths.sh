# Sourced by the scripts: $root, the checkout, and $build_root, the folder of
# the build trees and Wine prefixes (build/ unless VELDRA_BUILD_DIR names
# another).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_root="${VELDRA_BUILD_DIR:-$root/build}"
