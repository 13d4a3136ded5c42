# The suite's own name server and names, sourced by tools/in-test-env.sh
# inside the suite's network and mount namespaces, where this mounts its own
# files over the machine's (which are never written):
# - name_server_start: tools/name-server.py on 127.0.0.1, and a resolv.conf
#   naming it over /etc/resolv.conf. Without a /etc/resolv.conf the resolver
#   asks 127.0.0.1 anyway.
# - suite_names_start: a hosts file over /etc/hosts (localhost on 127.0.0.1
#   and ::1, the machine's own name as the machine's file has it, and the
#   names of tools/suite-hosts), an nsswitch.conf that looks host names up
#   in that file first and then through that server, and tools/suite-gai.conf
#   over /etc/gai.conf, which fixes the order getaddrinfo gives them in. The
#   IPv6 addresses of many.veldra.test are added to lo.
# Wine's lookups go through the machine's resolver (glibc), so every lookup
# of the suite stays inside the namespace and meets these files. The server
# ends with the namespace's processes.

NAME_SERVER_ADDRESS=127.0.0.1

NAME_SERVER_DIR=/tmp/veldra-name-server

name_server_start() {
  local dir=$NAME_SERVER_DIR i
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

# suite_names_start: the suite's hosts file, nsswitch.conf and gai.conf.
suite_names_start() {
  local dir=$NAME_SERVER_DIR file address
  for file in /etc/hosts /etc/nsswitch.conf /etc/gai.conf; do
    if [ ! -f "$file" ]; then
      echo "$file is missing: the suite mounts a file of its own over it" \
        "(inside its namespaces only), so it needs one there, even an empty one" >&2
      return 1
    fi
  done
  mkdir -p "$dir"
  {
    echo "# The suite's hosts file (tools/name-server.sh)."
    printf '%s localhost\n' 127.0.0.1 ::1
    # The machine's lines for its own name, without their localhost names.
    awk -v me="$(uname -n)" '{
      sub(/#.*/, "")
      for (i = 2; i <= NF; i++) if ($i == me) break
      if (i > NF) next
      line = $1
      for (i = 2; i <= NF; i++)
        if ($i != "localhost" && $i != "localhost.localdomain") line = line " " $i
      print line
    }' /etc/hosts
    cat "$root/tools/suite-hosts"
  } >"$dir/hosts"
  # Host names from that file, then from the suite's server: no other
  # source (a machine's mDNS, systemd-resolved) may answer.
  sed '/^hosts:/d' /etc/nsswitch.conf >"$dir/nsswitch.conf"
  echo "hosts: files dns" >>"$dir/nsswitch.conf"
  cp "$root/tools/suite-gai.conf" "$dir/gai.conf"
  mount --bind "$dir/hosts" /etc/hosts
  mount --bind "$dir/nsswitch.conf" /etc/nsswitch.conf
  mount --bind "$dir/gai.conf" /etc/gai.conf
  # A name service cache daemon outside would answer from the machine's
  # files and servers: its socket is hidden here.
  [ ! -d /run/nscd ] || mount -t tmpfs veldra-no-nscd /run/nscd
  for address in $(awk '$2 == "many.veldra.test" && $1 ~ /:/ { print $1 }' "$dir/hosts"); do
    ip -6 addr add "$address/128" dev lo nodad
  done
}
