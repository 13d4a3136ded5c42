# The suite's own name server, sourced by tools/in-test-env.sh inside the
# suite's network and mount namespaces: tools/name-server.py on 127.0.0.1,
# and a resolv.conf naming it bind-mounted over /etc/resolv.conf in this
# mount namespace only (the machine's file is never written). Without a
# /etc/resolv.conf the resolver asks 127.0.0.1 anyway. Wine's lookups go
# through the machine's resolver (/etc/hosts first, then this server), so
# every lookup of the suite stays inside the namespace. The server ends with
# the namespace's processes.

NAME_SERVER_ADDRESS=127.0.0.1

name_server_start() {
  local dir=/tmp/veldra-name-server i
  mkdir -p "$dir"
  python3 "$root/tools/name-server.py" "$NAME_SERVER_ADDRESS" "$dir/ready" \
    >"$dir/log" 2>&1 &
  for i in $(seq 100); do
    [ -e "$dir/ready" ] && break
    sleep 0.05
  done
  if [ ! -e "$dir/ready" ]; then
    echo "the suite's name server did not start:" >&2
    cat "$dir/log" >&2
    return 1
  fi
  if [ -e /etc/resolv.conf ]; then
    printf 'nameserver %s\n' "$NAME_SERVER_ADDRESS" >"$dir/resolv.conf"
    mount --bind "$dir/resolv.conf" /etc/resolv.conf
  fi
}
