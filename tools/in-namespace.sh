#!/usr/bin/env bash
# Enters the suite's own namespaces (as root, or as a user through a user
# namespace) and runs the command in the test environment there
# (tools/in-test-env.sh, whose arguments these are): a private network;
# process numbers of its own, so that no kill by number, the suite's or
# Wine's, can reach a process of another suite on the machine, and every
# process left when the environment ends is ended with it; and a /tmp of its
# own, so that displays and Wine's server folders are the suite's alone.
# Refuses, first, a prefix of the tree's sessions that a wineserver outside
# serves (VELDRA_TREE, see tools/in-test-env.sh).
set -euo pipefail
# shellcheck source=tools/paths.sh
. "$(dirname "$0")/paths.sh"
# shellcheck source=tools/wine-env.sh
. "$root/tools/wine-env.sh"
refuse_prefix_served_outside "$VELDRA_PREFIXES"/template-* \
  "$VELDRA_PREFIXES/${VELDRA_TREE:-i686}"/* || exit 1
namespaces=(--net --pid --fork --kill-child --mount --mount-proc)
if [ "$(id -u)" -eq 0 ]; then
  exec unshare "${namespaces[@]}" -- "$root/tools/in-test-env.sh" "$@"
else
  # The links to the remote test host are tap devices, which a user makes in
  # a namespace of their own only where /dev/net/tun is open to all (0666, as
  # udev leaves it on a standard Debian); without it they cannot be made.
  if [ ! -r /dev/net/tun ] || [ ! -w /dev/net/tun ]; then
    echo "/dev/net/tun is mode $(stat -c %a /dev/net/tun) here, not open to $(id -un):" \
      "the suite's links to its remote test host need it (a standard Debian has it" \
      "at 0666: sudo chmod 0666 /dev/net/tun), or run the suite as root" >&2
    exit 1
  fi
  exec unshare --user --map-root-user "${namespaces[@]}" -- "$root/tools/in-test-env.sh" "$@"
fi
