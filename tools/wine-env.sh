# Sourced: the suite's own Wine prefix (created once and reused) and its
# settings. Expects $build_root (tools/paths.sh).
export WINEPREFIX="$build_root/wineprefix"
export WINEDEBUG="${WINEDEBUG:--all}"
# No downloads of add-ons when the prefix is created.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Creates the prefix when missing and gives it Wine's own fonts. With
# "desktop", a virtual desktop becomes the prefix's default desktop, so that
# windows get a frame and the keyboard focus on a bare X display. Needs a
# running X display.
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
  [ -f "$WINEPREFIX/.veldra-ready" ] && return 0
  echo "Creating the Wine prefix $WINEPREFIX (once)"
  wineboot -i >/dev/null 2>&1 || true
  if [ "${1:-}" = desktop ]; then
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 640x480 /f >/dev/null 2>&1
  fi
  # The desktop that creation started is not the virtual one: end the
  # prefix's processes (all started here), so that the next start makes it.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  touch "$WINEPREFIX/.veldra-ready"
}

# Starts an Xvfb on a free display; sets DISPLAY and xvfb_pid. Two suites
# that start at once may both try the same display, and a suite in another
# network namespace still reaches the other's server through its socket file;
# only the server's lock file, which names the one process that won the
# display, tells them apart.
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
