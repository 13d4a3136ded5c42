# Sourced by in-test-env.sh: a second display as a user's own desktop is, for
# the black-box tests that run there too. It has its own Xvfb with openbox as
# the window manager, and its own Wine prefix without a virtual desktop, so
# that the tool is a plain X window that the manager frames, places and may
# try to size, exactly as ./run starts it on a user's display. The prefix's
# wineserver is started here, inside the test namespace. Expects $root,
# $build_root and the functions and prefixes of wine-env.sh.
# Exports VELDRA_WM_DISPLAY; stop_wm_display ends what
# start_wm_display started, by PID.

wm_xvfb_pid=""
wm_pid=""
wm_keeper_pid=""

start_wm_display() {
  local own_display=$DISPLAY own_xvfb_pid=$xvfb_pid
  start_xvfb
  wm_xvfb_pid=$xvfb_pid
  export VELDRA_WM_DISPLAY=$DISPLAY
  xvfb_pid=$own_xvfb_pid
  export DISPLAY=$own_display

  DISPLAY=$VELDRA_WM_DISPLAY openbox --sm-disable </dev/null >/dev/null 2>&1 &
  wm_pid=$!
  # Up to 30 s: on two busy cores, while a new prefix is being made, openbox
  # has been seen to need more than 10.
  local i ready=""
  for i in $(seq 300); do
    if DISPLAY=$VELDRA_WM_DISPLAY xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null \
        | grep -q 'window id'; then
      ready=1
      break
    fi
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$ready" ]; then
    if kill -0 "$wm_pid" 2>/dev/null; then
      echo "openbox did not come up on $VELDRA_WM_DISPLAY within 30 s" >&2
    else
      echo "openbox ended before it came up on $VELDRA_WM_DISPLAY" >&2
    fi
    return 1
  fi

  mkdir -p "$VELDRA_WM_PREFIX"
  (
    export WINEPREFIX=$VELDRA_WM_PREFIX DISPLAY=$VELDRA_WM_DISPLAY
    start_wineserver
    ensure_wine_prefix
    start_wineserver || true
  ) || return 1

  # As on the main display, one idle program keeps the prefix's helper
  # processes up for the whole run.
  WINEPREFIX=$VELDRA_WM_PREFIX DISPLAY=$VELDRA_WM_DISPLAY start_wine_keeper wm_keeper_pid
}

stop_wm_display() {
  [ -n "$wm_xvfb_pid" ] || return 0
  WINEPREFIX=${VELDRA_WM_PREFIX:-} xvfb_pid=$wm_xvfb_pid \
    stop_wine_session "$wm_keeper_pid" "$wm_pid"
}
