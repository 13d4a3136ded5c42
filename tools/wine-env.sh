# Sourced: the suite's own Wine prefix (created once and reused) and its
# settings. Expects $build_root (tools/paths.sh).
export WINEPREFIX="$build_root/wineprefix"
# The second display's prefix (tools/wm-display.sh).
export VELDRA_WM_PREFIX="$build_root/wineprefix-wm"
export WINEDEBUG="${WINEDEBUG:--all}"
# No downloads of add-ons when the prefix is created.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Creates the prefix when missing and gives it Wine's own fonts. With
# "desktop", a virtual desktop becomes the prefix's default desktop, so that
# windows get a frame and the keyboard focus on a bare X display. Without it
# the windows are plain X windows that the user's window manager frames, and
# the prefix takes the focus setting below, also when it was made before.
# Needs a running X display.
ensure_wine_prefix() {
  # This Wine does not find the faces of fonts-wine ("MS Sans Serif",
  # "Courier", Marlett for the caption buttons) where the package puts them;
  # the prefix's Fonts folder is always searched. They go in before the first
  # Wine process, so that the desktop starts with them.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ ! -f "$fonts/marlett.ttf" ]; then
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/* "$fonts/"
  fi
  if [ -f "$WINEPREFIX/.veldra-ready" ]; then
    [ "${1:-}" = desktop ] || prefix_takes_focus_directly && return 0
    # A prefix made before the setting: ending its server saves it.
    take_focus_directly || return 1
    stop_wineserver
    return 0
  fi
  echo "Creating the Wine prefix $WINEPREFIX (once)"
  wineboot -i >/dev/null 2>&1 || true
  if [ "${1:-}" = desktop ]; then
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 640x480 /f >/dev/null 2>&1
  else
    take_focus_directly
  fi
  # The desktop that creation started is not the virtual one: end the
  # prefix's processes (all started here), so that the next start makes it.
  stop_wineserver
  touch "$WINEPREFIX/.veldra-ready"
}

# By default Wine's windows tell the window manager that they take no input
# and wait for its WM_TAKE_FOCUS; IceWM never sends that to a new window when
# no other had the focus, and fluxbox not always, so keys typed right after
# the start were lost until a click. With UseTakeFocus off the windows take
# the input themselves and every manager focuses the new window.
take_focus_directly() {
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /d N /f >/dev/null 2>&1 ||
    { echo "could not set UseTakeFocus in $WINEPREFIX" >&2; return 1; }
}

# Whether the prefix's saved registry has that setting.
prefix_takes_focus_directly() {
  awk '/^\[/ { in_key = ($0 ~ /^\[Software\\\\Wine\\\\X11 Driver\]/) }
       in_key && $0 == "\"UseTakeFocus\"=\"N\"" { found = 1 }
       END { exit !found }' "$WINEPREFIX/user.reg" 2>/dev/null
}

# refuse_prefix_served_outside PREFIX...: fails, saying so, when a wineserver
# outside the suite's namespaces serves one of the prefixes; to be called
# before the suite's own /tmp hides that server's socket. Two servers on one
# prefix would both write its registry. Wine finds the server's folder in /tmp
# through the prefix's "wineserver" file (Debian) or under /tmp/.wine-UID.
refuse_prefix_served_outside() {
  local prefix folder socket
  for prefix in "$@"; do
    [ -d "$prefix" ] || continue
    folder=/tmp/.wine-$(id -u)
    [ -f "$prefix/wineserver" ] && folder=/tmp/$(cat "$prefix/wineserver")
    socket=$folder/$(printf 'server-%s-%x' "$(stat -c %D "$prefix")" "$(stat -c %i "$prefix")")/socket
    [ -S "$socket" ] || continue
    if python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).connect(sys.argv[1])' \
        "$socket" 2>/dev/null; then
      echo "a wineserver outside the test namespace already serves $prefix;" >&2
      echo "stop it with: WINEPREFIX=$prefix wineserver -k" >&2
      return 1
    fi
  done
}

# start_wineserver: starts the prefix's server, which stays up for 10 s after
# its last client (fails when one already runs). Should it crash, which stops
# every program it served where it stands, it leaves a core in its folder in
# /tmp (see wineserver_cores).
start_wineserver() {
  (ulimit -c unlimited && exec wineserver -p10 </dev/null >/dev/null 2>&1)
}

# The cores that crashed servers of the suite have left.
wineserver_cores() {
  local core
  for core in /tmp/wine-*/server-*/core* /tmp/.wine-*/server-*/core*; do
    [ -f "$core" ] && echo "$core"
  done
  return 0
}

# Moves the cores of crashed servers from the suite's /tmp into the build
# folder, where they outlive the run.
save_wineserver_cores() {
  local core
  for core in $(wineserver_cores); do
    mv "$core" "$build_root/wineserver-$(date +%Y%m%d-%H%M%S)-$(basename "$core")"
  done
}

# Ends the prefix's wineserver, and with it every program of the prefix, and
# waits until it is gone.
stop_wineserver() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

# stop_wine_session [PID...]: ends what a session on the display of
# start_xvfb left running: the given children of this shell, the prefix's
# programs and server (none while $WINEPREFIX is empty), then the Xvfb
# ($xvfb_pid).
stop_wine_session() {
  local pid
  for pid in "$@"; do
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  done
  [ -z "${WINEPREFIX:-}" ] || stop_wineserver
  for pid in "$@"; do
    [ -z "$pid" ] || wait "$pid" 2>/dev/null || true
  done
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}

# start_wine_keeper PID_VARIABLE: boots the prefix, then starts one idle Wine
# program that keeps the prefix's server, desktop and services up until this
# shell ends, and puts its PID in the variable named. Without it, every test
# program that runs alone would start the desktop anew, and the desktop,
# which inherits the program's output, would keep CTest waiting on it for
# seconds after the program has ended.
start_wine_keeper() {
  local -n keeper_pid_out=$1
  local fifo fd
  # The prefix's system processes (services, the desktop) are started by the
  # first Wine program of a server and keep its standard error while they
  # live. This program, with no output, comes first, so that they hold
  # /dev/null: had a test program come first, they would hold its output, and
  # CTest, which reads a test program's listing through a pipe, would wait
  # for that pipe until its time-out. A Wine program ends only after Wine has
  # booted the prefix, and the system processes with it.
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  # The keeper waits for a line on a FIFO whose writing end only this shell
  # holds, so it ends with this shell at the latest, however the shell ends,
  # and nothing is left holding the caller's output.
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  wine cmd /c "set /p keep=" <"$fifo" >/dev/null 2>&1 &
  keeper_pid_out=$!
  exec {fd}>"$fifo"
  rm -f "$fifo"
}

# Starts an Xvfb on a free display; sets DISPLAY and xvfb_pid. A display is
# taken only when its lock file names this Xvfb: a server that answers there
# may be another one (in a /tmp shared with another suite, that suite's).
start_xvfb() {
  local n i owner
  for n in $(seq 90 199); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for i in $(seq 100); do
      kill -0 "$xvfb_pid" 2>/dev/null || break
      owner=$(tr -d ' ' 2>/dev/null <"/tmp/.X$n-lock" || true)
      if [ "$owner" = "$xvfb_pid" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  done
  echo "no Xvfb display could be started" >&2
  return 1
}
