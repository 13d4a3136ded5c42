# Sourced: enter_session NAME points DISPLAY and WINEPREFIX at the suite's
# session NAME (tools/sessions.sh) and exports VELDRA_SESSION=NAME.
enter_session() {
  local display="VELDRA_DISPLAY_$1" prefix="VELDRA_PREFIX_$1"
  if [ -z "${!display:-}" ] || [ -z "${!prefix:-}" ]; then
    echo "no session '$1' in this environment: run the tests through ./test" >&2
    return 1
  fi
  export DISPLAY=${!display} WINEPREFIX=${!prefix} VELDRA_SESSION=$1
}
