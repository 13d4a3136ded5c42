#!/usr/bin/env bash
# Prints what a Windows program that stands still is doing, for the log of
# the run that found it: the state and system call of each of its Unix
# threads and of its prefix's wineserver (read from /proc, so they come even
# when the server no longer answers), then the stacks of its Windows threads
# (winedbg, bounded in time), the program's own frames named from its symbol
# table.
# Usage: wine-stacks.sh UNIX_PID PROGRAM
set -uo pipefail
pid=$1
program=$2
name=$(basename "$program")

threads_of() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '  thread %s %s: state %s, wchan %s, syscall %s\n' "${task##*/}" \
      "$(cat "$task/comm" 2>/dev/null)" \
      "$(awk '{print $3}' "$task/stat" 2>/dev/null)" \
      "$(cat "$task/wchan" 2>/dev/null)" "$(cat "$task/syscall" 2>/dev/null)"
  done
}

echo "-- Unix threads of $name (pid $pid)"
threads_of "$pid"
for proc in /proc/[0-9]*; do
  case "$(cat "$proc/comm" 2>/dev/null)" in wineserver*) ;; *) continue ;; esac
  tr '\0' '\n' <"$proc/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" || continue
  echo "-- wineserver (pid ${proc##*/})"
  threads_of "${proc##*/}"
done

echo "-- Windows threads of $name"
wpid=$(timeout 10 winedbg --command "info process" 2>/dev/null |
  awk -v n="'$name'" 'index($0, n) {print $1; exit}')
if [ -z "$wpid" ]; then
  echo "  winedbg did not list the program within 10 s"
  exit 0
fi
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
printf 'attach 0x%s\nbt all\ndetach\n' "$wpid" | timeout 15 winedbg 2>&1 | name_frames | sed 's/^/  /'
