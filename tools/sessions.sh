# Sourced by tools/in-test-env.sh: the suite's sessions. Each is an X display
# of its own with a Wine prefix of its own (a copy of a template, see
# tools/wine-env.sh) whose wineserver runs inside the suite's namespaces, so
# that what one does to its desktop (the focus, the foreground window, a
# window under the pointer) never reaches another, and tests of different
# sessions run beside each other. A test that needs a session to itself takes
# its CTest RESOURCE_LOCK (tests/CMakeLists.txt). The sessions by name:
#   desktop  the unit tests' Wine virtual desktop (DISPLAY and WINEPREFIX of
#            the environment itself)
#   serial   a virtual desktop for the unit tests that need one to themselves
#   virtual  the black-box tests' virtual desktop
#   soak     the input soak's virtual desktop
#   openbox, icewm, fluxbox  a display with that window manager and a prefix
#            without a virtual desktop: the tool is a plain X window that the
#            manager frames, as ./run starts it on a user's display
# A name with a number after it (virtual2, openbox2) is one more session of
# that kind, so that the cases of one kind run in two sessions side by side.
# A session NAME exports VELDRA_DISPLAY_NAME and VELDRA_PREFIX_NAME; a command
# runs in it through tools/in-session.sh, a test program when its environment
# has VELDRA_SESSION=NAME. Expects $root, $build_root and tools/wine-env.sh.

VELDRA_SESSION_DIR=/tmp/veldra-sessions

# The kind of a session: its name without the number.
session_kind() {
  echo "${1%%[0-9]*}"
}

# The window manager a session runs, none for a virtual desktop.
session_manager() {
  case "$(session_kind "$1")" in
    desktop|serial|virtual|soak) ;;
    openbox) echo "openbox --sm-disable" ;;
    icewm|fluxbox) session_kind "$1" ;;
    *) echo "unknown session $1" >&2; return 1 ;;
  esac
}

# start_session NAME TREE: starts the session in this (sub)shell, saying each
# step in its output, and writes its exports to $VELDRA_SESSION_DIR/NAME.env.
start_session() {
  local name=$1 tree=$2 manager prefix kind=desktop i home
  manager=$(session_manager "$name") || return 1
  echo "step: Xvfb"
  start_xvfb "$VELDRA_SESSION_DIR/$name.log" || return 1
  if [ -n "$manager" ]; then
    kind=plain
    echo "step: $manager"
    # A home of its own: the manager reads and writes its settings there, and
    # the user's own must not change what the tests meet.
    home="$VELDRA_SESSION_DIR/$name.home"
    mkdir -p "$home"
    # fluxbox without a wallpaper of its own opens an error box ("fbsetbg")
    # on Debian 13, a window that takes the focus and joins the Alt+Tab cycle.
    if [ "$(session_kind "$name")" = fluxbox ]; then
      mkdir -p "$home/.fluxbox"
      echo "background: none" >"$home/.fluxbox/overlay"
    fi
    # shellcheck disable=SC2086  # the command and its words
    HOME=$home $manager </dev/null >>"$VELDRA_SESSION_DIR/$name.log" 2>&1 &
    local wm_pid=$!
    # Up to 30 s: on two busy cores, while prefixes are being made, openbox
    # has been seen to need more than 10.
    for i in $(seq 300); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      if ! kill -0 "$wm_pid" 2>/dev/null; then
        echo "$manager ended before it came up on $DISPLAY"
        return 1
      fi
      [ "$i" -lt 300 ] || { echo "$manager did not come up on $DISPLAY within 30 s"; return 1; }
      sleep 0.1
    done
  fi
  prefix="$VELDRA_PREFIXES/$tree/$name"
  echo "step: Wine prefix $prefix (a copy of the $kind template)"
  copy_prefix "$kind" "$prefix" || return 1
  export WINEPREFIX=$prefix
  echo "step: wineserver"
  start_wineserver || { echo "the wineserver of $prefix did not start"; return 1; }
  if [ "$kind" = desktop ]; then ensure_wine_prefix desktop; else ensure_wine_prefix; fi
  # A setting that the line above added ended the server; this starts it
  # again (and fails harmlessly when it still runs).
  start_wineserver || true
  echo "step: the prefix's boot and its keeper program"
  start_wine_keeper
  printf 'export VELDRA_DISPLAY_%s=%q VELDRA_PREFIX_%s=%q\n' \
    "$name" "$DISPLAY" "$name" "$prefix" >"$VELDRA_SESSION_DIR/$name.env"
}

# start_sessions TREE NAME...: starts the sessions side by side and exports
# what each exports; when one fails, says which, at what step, and shows its
# output and its helpers' (Xvfb, the manager, Wine).
start_sessions() {
  local tree=$1 name failed=0
  shift
  mkdir -p "$VELDRA_SESSION_DIR"
  local -A pids=()
  for name in "$@"; do
    (start_session "$name" "$tree") >>"$VELDRA_SESSION_DIR/$name.log" 2>&1 &
    pids[$name]=$!
  done
  for name in "$@"; do
    if wait "${pids[$name]}"; then
      # shellcheck disable=SC1090
      . "$VELDRA_SESSION_DIR/$name.env"
    else
      echo "test environment: session $name failed at $(grep '^step: ' \
        "$VELDRA_SESSION_DIR/$name.log" | tail -1 | cut -c7-); its output:" >&2
      sed 's/^/  /' "$VELDRA_SESSION_DIR/$name.log" | tail -40 >&2
      failed=1
    fi
  done
  return $failed
}
