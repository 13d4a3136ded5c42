# Sourced: the suite's own Wine prefix (created once and reused) and its
# settings. Expects $root.
export WINEPREFIX="${VELDRA_BUILD_DIR:-$root/build}/wineprefix"
export WINEDEBUG="${WINEDEBUG:--all}"
# No downloads of add-ons when the prefix is created.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Creates the prefix when missing, with a virtual desktop as the default
# desktop, so that windows get a frame and the keyboard focus. Needs a running
# X display and, in the suite, a wineserver started by the caller.
ensure_wine_prefix() {
  [ -f "$WINEPREFIX/.veldra-ready" ] && return 0
  echo "Creating the Wine prefix $WINEPREFIX (once)"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 640x480 /f >/dev/null 2>&1
  touch "$WINEPREFIX/.veldra-ready"
}

# Starts an Xvfb on a free display; sets DISPLAY and xvfb_pid.
start_xvfb() {
  local n
  for n in $(seq 90 199); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    local i
    for i in $(seq 100); do
      if [ -e "/tmp/.X11-unix/X$n" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
  done
  echo "no Xvfb display could be started" >&2
  return 1
}
