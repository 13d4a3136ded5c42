#!/usr/bin/env bash
# Shows what a Windows program that stands still is doing, for the log of
# the run that found it, then ends it: the state and system call of each Unix
# thread of the program and of its prefix's wineserver (read from /proc, so
# they come even when the server no longer answers), then the stacks of the
# prefix's Windows threads (winedbg, bounded in time), the program's own
# frames named from its symbol table.
# The program's Unix process is the started one (PID) or, when Wine started
# it through start.exe, a process of its own: the one whose command line ends
# with the program's arguments.
# Usage: wine-hung.sh PID PROGRAM [ARG...]
set -uo pipefail
pid=$1
program=$2
shift 2
name=$(basename "$program")
wanted=$name$(printf ' %s' "$@")

# The other processes of this namespace that run the program with these
# arguments (its name after a space, / or \; Wine pads the command line it
# rewrites with blanks), leaving out the shells that started it.
program_pids() {
  local proc line
  for proc in /proc/[0-9]*; do
    [ "${proc##*/}" = "$pid" ] && continue
    [ "$(cat "$proc/comm" 2>/dev/null)" = bash ] && continue
    # A process may end meanwhile: its file is gone before tr starts.
    line=$( { tr '\0' ' ' <"$proc/cmdline"; } 2>/dev/null) || continue
    line=" ${line%"${line##*[! ]}"}"
    case "$line" in *[\ /\\]"$wanted") echo "${proc##*/}" ;; esac
  done
}

threads_of() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '  thread %s %s: state %s, wchan %s, syscall %s\n' "${task##*/}" \
      "$(cat "$task/comm" 2>/dev/null)" \
      "$(awk '{print $3}' "$task/stat" 2>/dev/null)" \
      "$(cat "$task/wchan" 2>/dev/null)" "$(cat "$task/syscall" 2>/dev/null)"
  done
}

pids=$(program_pids)
for p in $pid $pids; do
  echo "-- Unix threads of process $p ($(cat "/proc/$p/comm" 2>/dev/null))"
  threads_of "$p"
done
server=""
for proc in /proc/[0-9]*; do
  case "$(cat "$proc/comm" 2>/dev/null)" in wineserver*) ;; *) continue ;; esac
  tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" || continue
  server=${proc##*/}
  echo "-- wineserver (pid $server)"
  threads_of "$server"
done
[ -n "$server" ] || echo "-- no wineserver serves $WINEPREFIX any more: it crashed or ended"

echo "-- Windows threads of the prefix's programs"
# The 64-bit debugger (Debian's loader is not on the PATH), which shows the
# 32-bit programs too.
debugger=(winedbg)
[ -x /usr/lib/wine/wine64 ] && debugger=(/usr/lib/wine/wine64 winedbg)
# winedbg gives the program's frames as offsets in its module ("in
# host_tests (+0x6672f)"); the nearest function symbol at or below names them.
name_frames() {
  python3 -c '
import bisect, re, subprocess, sys
exe = sys.argv[1]
module = re.escape(exe.rsplit("/", 1)[-1].rsplit(".", 1)[0])
head = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", exe], capture_output=True, text=True).stdout
base = int(re.search(r"^ImageBase\s+([0-9a-fA-F]+)", head, re.M).group(1), 16)
listing = subprocess.run(["x86_64-w64-mingw32-nm", "-n", "--demangle", exe], capture_output=True, text=True).stdout
symbols = []
for line in listing.splitlines():
    m = re.match(r"([0-9a-f]+) [Tt] ([^.].*)", line)
    if m:
        symbols.append((int(m.group(1), 16), m.group(2)))
addresses = [a for a, _ in symbols]
frame = re.compile(r"in " + module + r" \(\+0x([0-9a-f]+)\)")
for line in sys.stdin:
    m = frame.search(line)
    if m and symbols:
        i = bisect.bisect_right(addresses, base + int(m.group(1), 16)) - 1
        if i >= 0:
            line = line.rstrip("\n") + "  " + symbols[i][1] + "\n"
    sys.stdout.write(line)
' "$program"
}
# Attached to a process of the program's name, "bt all" shows every process.
wpid=$(timeout 10 "${debugger[@]}" --command "info process" 2>/dev/null |
  awk -v n="'$name'" 'index($0, n) {sub(/^=/, "", $1); print $1; exit}')
if [ -n "$wpid" ]; then
  printf 'attach 0x%s\nbt all\ndetach\n' "$wpid" | timeout 15 "${debugger[@]}" 2>&1 |
    name_frames | sed 's/^/  /'
else
  echo "  winedbg did not list the program within 10 s"
fi
# shellcheck disable=SC2086
kill -KILL $pid $pids 2>/dev/null
