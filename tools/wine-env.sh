# Sourced: Wine's settings for ./run and the suite, and the suite's prefixes:
# two templates made once (one with a virtual desktop, one without), and a
# copy of one of them for each session of each build tree (tools/sessions.sh),
# since a prefix is served by one wineserver and holds one desktop.
# Expects $build_root (tools/paths.sh).
export VELDRA_PREFIXES="$build_root/wine"
export WINEDEBUG="${WINEDEBUG:--all}"
# No downloads of add-ons when the prefix is created.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Creates the prefix when missing and gives it Wine's own fonts (wineboot's
# output goes to $VELDRA_WINE_LOG, when set). With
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
  wineboot -i >>"${VELDRA_WINE_LOG:-/dev/null}" 2>&1 || true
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

# refuse_prefix_served_outside PREFIX...: fails, saying so, when a running
# wineserver serves one of the prefixes; to be called before the suite's
# namespaces are entered, while /proc shows every process of the machine. Two
# servers on one prefix would both write its registry. A server's working
# folder is its socket's folder, server-DEV-INODE of its prefix, under $TMPDIR
# or /tmp as that server's Wine chose: matching that name finds it whatever
# TMPDIR either side has (a server under another TMPDIR is one that a Wine of
# the suite would not see, and would start a second beside).
refuse_prefix_served_outside() {
  local prefix name proc comm cwd i found=0 pids=() cwds=()
  # The running servers first, read without a process a file: the machine's
  # /proc is long, the prefixes many.
  for proc in /proc/[0-9]*; do
    { read -r comm <"$proc/comm"; } 2>/dev/null || continue
    case "$comm" in wineserver*) ;; *) continue ;; esac
    cwd=$(readlink "$proc/cwd" 2>/dev/null) || continue
    pids+=("${proc#/proc/}")
    cwds+=("$cwd")
  done
  [ ${#pids[@]} -gt 0 ] || return 0
  for prefix in "$@"; do
    [ -d "$prefix" ] || continue
    name=$(printf 'server-%x-%x' "$(stat -c %d "$prefix")" "$(stat -c %i "$prefix")")
    for i in "${!pids[@]}"; do
      [ "${cwds[$i]##*/}" = "$name" ] || continue
      echo "a wineserver (pid ${pids[$i]}, in ${cwds[$i]}) already serves $prefix;" >&2
      echo "stop it with: WINEPREFIX='$prefix' TMPDIR='$(dirname "$(dirname "${cwds[$i]}")")' wineserver -k" >&2
      found=1
    done
  done
  return $found
}

# start_wineserver: starts the prefix's server, which stays up for 10 s after
# its last client (fails when one already runs). Should it crash, which stops
# every program it served where it stands, it leaves a core in its folder
# (see wineserver_cores).
start_wineserver() {
  # As large a core as this user may have: a user's hard limit can be lower
  # (sudo -u gives 0), and asking for more would keep the server from starting.
  # The server holds every socket of the programs it serves, both ends of
  # each loopback connection: it gets all the open files the user may have,
  # not a login's soft 1024, which tests side by side run past (WSAEMFILE).
  (ulimit -c "$(ulimit -H -c)" && ulimit -n "$(ulimit -H -n)" &&
    exec wineserver -p10 </dev/null >/dev/null 2>&1)
}

# The cores that crashed servers have left in their folders, which Wine makes
# under $TMPDIR when that is set and under /tmp otherwise.
wineserver_cores() {
  local core base
  for base in "${TMPDIR:-/tmp}" /tmp; do
    for core in "$base"/wine-*/server-*/core* "$base"/.wine-*/server-*/core*; do
      [ -f "$core" ] && echo "$core"
    done
    [ "${TMPDIR:-/tmp}" != /tmp ] || break
  done
  return 0
}

# Moves the cores of crashed servers from the suite's /tmp into the build
# folder, where they outlive the run.
save_wineserver_cores() {
  local core kept
  while IFS= read -r core; do
    kept="$build_root/wineserver-$(date +%Y%m%d-%H%M%S)-$$-$(basename "$core")"
    mv "$core" "$kept" && echo "a wineserver crashed; its core is kept as $kept" >&2
  done < <(wineserver_cores)
}

# Ends the prefix's wineserver, and with it every program of the prefix, and
# waits until it is gone.
stop_wineserver() {
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
}

# stop_wine_session [PID...]: ends what ./run started on the display of
# start_xvfb: the given children of this shell, the prefix's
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

# start_wine_keeper: boots the prefix, then starts one idle Wine program that
# keeps the prefix's server, desktop and services up until the suite's
# namespace ends it with everything else. Without it, every test program that
# runs alone would start the desktop anew, and the desktop, which inherits the
# program's output, would keep CTest waiting on it for seconds after the
# program has ended.
start_wine_keeper() {
  local fifo
  # The prefix's system processes (services, the desktop) are started by the
  # first Wine program of a server and keep its standard error while they
  # live. This program, with no output, comes first, so that they hold
  # /dev/null: had a test program come first, they would hold its output, and
  # CTest, which reads a test program's listing through a pipe, would wait
  # for that pipe until its time-out. A Wine program ends only after Wine has
  # booted the prefix, and the system processes with it.
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  # The keeper reads a FIFO that it holds open for writing too, so its input
  # never ends and it holds nothing of its starter's.
  # It is opened here, before the name goes: opened by the keeper after the
  # rm, the FIFO might be gone already, and the server would end 10 s later.
  local fd
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  exec {fd}<>"$fifo"
  rm -f "$fifo"
  wine cmd /c "set /p keep=" <&"$fd" >/dev/null 2>&1 &
  exec {fd}<&-
}

# template_is_current KIND: whether the template of that kind is whole and
# made by this release of Wine, with its settings; then prefix_template would
# change nothing.
template_is_current() {
  local template="$VELDRA_PREFIXES/template-$1"
  [ -f "$template/.veldra-made" ] && [ -f "$template/.veldra-ready" ] &&
    [ "$(cat "$template/.veldra-wine" 2>/dev/null)" = "$(wine --version)" ] &&
    { [ "$1" = desktop ] || WINEPREFIX=$template prefix_takes_focus_directly; }
}

# prefix_template KIND: the template prefix of that kind ("desktop": with a
# virtual desktop; "plain": without), made when missing or made by another
# release of Wine. Needs a running X display; ends the template's server.
prefix_template() {
  local template="$VELDRA_PREFIXES/template-$1" release
  release=$(wine --version)
  if [ "$(cat "$template/.veldra-wine" 2>/dev/null)" != "$release" ]; then
    rm -rf "$template"
  fi
  mkdir -p "$template"
  local WINEPREFIX=$template
  export WINEPREFIX
  if [ "$1" = desktop ]; then ensure_wine_prefix desktop; else ensure_wine_prefix; fi
  stop_wineserver
  if [ ! -f "$template/system.reg" ] || [ ! -d "$template/drive_c/windows/system32" ]; then
    echo "wineboot did not make the prefix $template" >&2
    rm -rf "$template"
    return 1
  fi
  if [ ! -f "$template/.veldra-wine" ]; then
    # Marks what the copies come from: a template made anew gets new copies.
    echo "$release" >"$template/.veldra-wine"
    date +%s%N >"$template/.veldra-made"
  fi
}

# copy_prefix KIND DEST: makes DEST a copy of the template of that kind,
# unless it already is one of this template. The system folders' files (the
# DLLs and programs, 1.2 of 1.3 GB) are hard links, since Wine writes them
# only when it updates a prefix, which a template of another Wine release is
# remade for instead; the rest, the registry among it, is copied.
copy_prefix() {
  local template="$VELDRA_PREFIXES/template-$1" dest=$2 entry
  [ -f "$template/.veldra-made" ] || { echo "no prefix template $template" >&2; return 1; }
  cmp -s "$template/.veldra-made" "$dest/.veldra-made" && return 0
  rm -rf "$dest"
  mkdir -p "$dest/drive_c/windows" || return 1
  for entry in "$template"/* "$template"/.[!.]* "$template"/drive_c/* "$template"/drive_c/windows/*; do
    [ -e "$entry" ] || continue
    case "${entry#"$template"/}" in
      # Each server names its own folder; the mark comes last, so that a
      # copy cut short is made again.
      wineserver|.veldra-made|drive_c|drive_c/windows) ;;
      drive_c/windows/system32|drive_c/windows/syswow64|drive_c/windows/winsxs)
        cp -al "$entry" "$dest/${entry#"$template"/}" || return 1 ;;
      *) cp -a "$entry" "$dest/${entry#"$template"/}" || return 1 ;;
    esac
  done
  cp "$template/.veldra-made" "$dest/.veldra-made"
}

# start_xvfb [LOG]: starts an Xvfb on a free display, its output in LOG;
# sets DISPLAY and xvfb_pid. A display is taken only when its lock file names
# this Xvfb: a server that answers there may be another one.
start_xvfb() {
  local log=${1:-/dev/null} n i owner
  for n in $(seq 90 199); do
    [ -e "/tmp/.X$n-lock" ] && continue
    # -noreset: the server does not reset when its last client (the check
    # below) leaves, which made a client that came just then fail to open it.
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset </dev/null >>"$log" 2>&1 &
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
