# The remote test host, sourced by tools/in-test-env.sh inside the suite's
# network namespace: a second namespace of its own with the open, refused and
# silent ports of tools/remote-peers.py on IPv4 and IPv6, joined to the
# suite's namespace by two links that delay each direction (a slow one of
# about 200 ms round trip and a fast one of about 20 ms).
#
# Each link is a tap device in the suite's namespace held by a vde_switch hub
# and a tap device in the remote namespace held by a wirefilter that delays
# the frames between the two. Both namespaces are unnamed and the taps, the
# hub's socket directory and the FIFO are unique to this run, so that suites
# of other worktrees can run at the same time. Every process started here
# ends with the suite's process namespace; until then each reads a FIFO whose
# writer the sourcing shell holds (wirefilter needs an input that stays open).
# A step that fails says which, with the output of the host's programs.
#
# The addresses are all in 10.99.0.0/24 (one /30 per link) and fd99::/64 (one
# /126 per link), and no namespace has a default route of either family:
# 10.99.1.1 and fd99::ff:1 have no route at all, so connecting to them fails
# at once. remote_host_start exports where the host is and the round trip
# measured on each link and family:
#   VELDRA_REMOTE_HOST, VELDRA_REMOTE_RTT_MS              the slow link
#   VELDRA_REMOTE_FAST_HOST, VELDRA_REMOTE_FAST_RTT_MS    the fast link
#   VELDRA_REMOTE_HOST6, VELDRA_REMOTE_RTT6_MS            the slow link, IPv6
#   VELDRA_REMOTE_FAST_HOST6, VELDRA_REMOTE_FAST_RTT6_MS  the fast link, IPv6
#   VELDRA_REMOTE_OPEN_PORT, VELDRA_REMOTE_REFUSED_PORT, VELDRA_REMOTE_SILENT_PORT
#                                                       the same on both families
#   VELDRA_REMOTE_V6_SILENT_PORT, VELDRA_REMOTE_V4_SILENT_PORT,
#   VELDRA_REMOTE_V6_REFUSED_PORT, VELDRA_REMOTE_V4_REFUSED_PORT
#                                    that family so, the other one open
#   VELDRA_NO_ROUTE_HOST, VELDRA_NO_ROUTE_HOST6
# The round trip is the shortest connect of a few (the link's floor), in ms.

REMOTE_SLOW_DELAY_MS=100
REMOTE_FAST_DELAY_MS=10
REMOTE_OPEN_PORT=7001
REMOTE_REFUSED_PORT=7002
REMOTE_SILENT_PORT=7003
REMOTE_V6_SILENT_PORT=7004
REMOTE_V4_SILENT_PORT=7005
REMOTE_V6_REFUSED_PORT=7006
REMOTE_V4_REFUSED_PORT=7007
# What each port is on IPv4 and on IPv6 (tools/remote-peers.py).
REMOTE_PORTS=(
  "$REMOTE_OPEN_PORT:open:open"
  "$REMOTE_REFUSED_PORT:refused:refused"
  "$REMOTE_SILENT_PORT:silent:silent"
  "$REMOTE_V6_SILENT_PORT:open:silent"
  "$REMOTE_V4_SILENT_PORT:silent:open"
  "$REMOTE_V6_REFUSED_PORT:open:refused"
  "$REMOTE_V4_REFUSED_PORT:refused:open"
)
REMOTE_RTT_SAMPLES=5

remote_host_dir=""

remote_in_ns() {
  nsenter --net="/proc/$remote_ns_pid/ns/net" "$@"
}

# remote_failed STEP: says that the step failed, with what the host's
# programs (the peers, the hubs, the filters) printed.
remote_failed() {
  local log
  echo "remote test host: $1 failed; what its programs printed:" >&2
  for log in "$remote_host_dir"/*.out "$remote_host_dir"/*.log; do
    [ -e "$log" ] || continue
    echo "  -- ${log##*/}" >&2
    sed 's/^/  /' "$log" | tail -20 >&2
  done
}

# remote_step STEP COMMAND...: runs the command, its errors kept with the
# host's logs; says which step failed.
remote_step() {
  "${@:2}" 2>>"$remote_host_dir/steps.log" && return 0
  remote_failed "$1"
  return 1
}

remote_wait_for() {
  local i
  for i in $(seq 100); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  remote_failed "waiting for: $*"
  return 1
}

# remote_mac [COMMAND...] DEVICE: the device's MAC address, seen in the
# namespace the command runs in.
remote_mac() {
  "${@:1:$#-1}" ip -o link show "${!#}" | sed -n 's|.*link/ether \([0-9a-f:]*\).*|\1|p'
}

# remote_link NAME DELAY_MS SUITE_ADDRESS REMOTE_ADDRESS SUITE_ADDRESS6 REMOTE_ADDRESS6
remote_link() {
  local name=$1 delay=$2 here=$3 there=$4 here6=$5 there6=$6
  local tap_here="vt${remote_id}$name" tap_there="vr${remote_id}$name"
  local sock="$remote_host_dir/switch-$name" mac_here mac_there neighbour
  vde_switch --hub --tap "$tap_here" --sock "$sock" \
    {remote_hold_fd}>&- <"$remote_host_dir/hold" >"$remote_host_dir/switch-$name.log" 2>&1 &
  remote_wait_for test -S "$sock/ctl"
  remote_wait_for ip link show "$tap_here"
  # Only the suite's own addresses: no link-local one (the hub may have
  # brought the device up already, which made one).
  remote_step "link $name: device here up" ip link set "$tap_here" addrgenmode none up
  remote_step "link $name: no link-local address here" ip -6 addr flush dev "$tap_here" scope link
  # No duplicate address detection: the addresses are usable at once, not
  # tentative for a second.
  remote_step "link $name: address here" ip addr add "$here/30" dev "$tap_here"
  remote_step "link $name: IPv6 address here" ip -6 addr add "$here6/126" dev "$tap_here" nodad
  nsenter --net="/proc/$remote_ns_pid/ns/net" \
    wirefilter -v "$sock:tap://$tap_there" -d "$delay" \
    {remote_hold_fd}>&- <"$remote_host_dir/hold" >"$remote_host_dir/filter-$name.log" 2>&1 &
  remote_wait_for remote_in_ns ip link show "$tap_there"
  remote_step "link $name: device there up" \
    remote_in_ns ip link set "$tap_there" addrgenmode none up
  remote_step "link $name: no link-local address there" \
    remote_in_ns ip -6 addr flush dev "$tap_there" scope link
  remote_step "link $name: address there" remote_in_ns ip addr add "$there/30" dev "$tap_there"
  remote_step "link $name: IPv6 address there" \
    remote_in_ns ip -6 addr add "$there6/126" dev "$tap_there" nodad
  # Fixed neighbours: no ARP or neighbour discovery round trip in front of a
  # connect.
  mac_here=$(remote_mac "$tap_here")
  mac_there=$(remote_mac remote_in_ns "$tap_there")
  for neighbour in "$there" "$there6"; do
    remote_step "link $name: neighbour $neighbour here" \
      ip neigh replace "$neighbour" lladdr "$mac_there" dev "$tap_here" nud permanent
  done
  for neighbour in "$here" "$here6"; do
    remote_step "link $name: neighbour $neighbour there" \
      remote_in_ns ip neigh replace "$neighbour" lladdr "$mac_here" dev "$tap_there" nud permanent
  done
}

# Prints the shortest of a few connect times to ADDRESS:PORT in whole ms.
remote_round_trip() {
  python3 - "$1" "$2" "$REMOTE_RTT_SAMPLES" <<'PY'
import socket, sys, time
host, port, samples = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
family = socket.AF_INET6 if ":" in host else socket.AF_INET
times = []
for _ in range(samples):
    with socket.socket(family) as s:
        start = time.monotonic()
        s.connect((host, port))
        times.append(time.monotonic() - start)
print(int(min(times) * 1000))
PY
}

# remote_default_routes [COMMAND...]: the default routes of both families in
# the namespace the command runs in.
remote_default_routes() {
  "$@" ip -4 route show default
  "$@" ip -6 route show default
}

remote_host_start() {
  remote_id=$(($$ % 100000))
  remote_host_dir=$(mktemp -d "${TMPDIR:-/tmp}/veldra-remote.XXXXXX")
  mkfifo "$remote_host_dir/hold"
  # Read-write, so that opening does not wait for a reader; this shell is the
  # FIFO's only writer.
  exec {remote_hold_fd}<>"$remote_host_dir/hold"

  unshare --net -- sh -c 'ip link set lo up && exec python3 "$@"' sh \
    "$root/tools/remote-peers.py" "${REMOTE_PORTS[@]}" \
    {remote_hold_fd}>&- <"$remote_host_dir/hold" >"$remote_host_dir/peers.out" 2>&1 &
  remote_ns_pid=$!
  remote_wait_for grep -qx ready "$remote_host_dir/peers.out"

  remote_link s "$REMOTE_SLOW_DELAY_MS" 10.99.0.1 10.99.0.2 fd99::1 fd99::2
  remote_link f "$REMOTE_FAST_DELAY_MS" 10.99.0.5 10.99.0.6 fd99::5 fd99::6

  if [ -n "$(remote_default_routes)" ] || [ -n "$(remote_default_routes remote_in_ns)" ]; then
    echo "remote test host: a default route exists; refusing to run:" \
      "$(remote_default_routes; remote_default_routes remote_in_ns)" >&2
    return 1
  fi

  export VELDRA_REMOTE_HOST=10.99.0.2 VELDRA_REMOTE_FAST_HOST=10.99.0.6
  export VELDRA_REMOTE_HOST6=fd99::2 VELDRA_REMOTE_FAST_HOST6=fd99::6
  export VELDRA_NO_ROUTE_HOST=10.99.1.1 VELDRA_NO_ROUTE_HOST6=fd99::ff:1
  export VELDRA_REMOTE_OPEN_PORT=$REMOTE_OPEN_PORT VELDRA_REMOTE_REFUSED_PORT=$REMOTE_REFUSED_PORT
  export VELDRA_REMOTE_SILENT_PORT=$REMOTE_SILENT_PORT
  export VELDRA_REMOTE_V6_SILENT_PORT=$REMOTE_V6_SILENT_PORT
  export VELDRA_REMOTE_V4_SILENT_PORT=$REMOTE_V4_SILENT_PORT
  export VELDRA_REMOTE_V6_REFUSED_PORT=$REMOTE_V6_REFUSED_PORT
  export VELDRA_REMOTE_V4_REFUSED_PORT=$REMOTE_V4_REFUSED_PORT
  VELDRA_REMOTE_RTT_MS=$(remote_step "round trip of the slow link" \
    remote_round_trip "$VELDRA_REMOTE_HOST" "$REMOTE_OPEN_PORT")
  VELDRA_REMOTE_FAST_RTT_MS=$(remote_step "round trip of the fast link" \
    remote_round_trip "$VELDRA_REMOTE_FAST_HOST" "$REMOTE_OPEN_PORT")
  VELDRA_REMOTE_RTT6_MS=$(remote_step "IPv6 round trip of the slow link" \
    remote_round_trip "$VELDRA_REMOTE_HOST6" "$REMOTE_OPEN_PORT")
  VELDRA_REMOTE_FAST_RTT6_MS=$(remote_step "IPv6 round trip of the fast link" \
    remote_round_trip "$VELDRA_REMOTE_FAST_HOST6" "$REMOTE_OPEN_PORT")
  export VELDRA_REMOTE_RTT_MS VELDRA_REMOTE_FAST_RTT_MS VELDRA_REMOTE_RTT6_MS VELDRA_REMOTE_FAST_RTT6_MS
  echo "remote test host: $VELDRA_REMOTE_HOST at $VELDRA_REMOTE_RTT_MS ms," \
    "$VELDRA_REMOTE_FAST_HOST at $VELDRA_REMOTE_FAST_RTT_MS ms," \
    "$VELDRA_REMOTE_HOST6 at $VELDRA_REMOTE_RTT6_MS ms," \
    "$VELDRA_REMOTE_FAST_HOST6 at $VELDRA_REMOTE_FAST_RTT6_MS ms round trip"
}
