#!/usr/bin/env bash
# Enters a private network namespace (as root, or as a user through a user
# namespace) and runs the command in the test environment there.
set -euo pipefail
# shellcheck source=tools/paths.sh
. "$(dirname "$0")/paths.sh"
if [ "$(id -u)" -eq 0 ]; then
  exec unshare --net -- "$root/tools/in-test-env.sh" "$@"
else
  exec unshare --user --map-root-user --net -- "$root/tools/in-test-env.sh" "$@"
fi
