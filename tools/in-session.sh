#!/usr/bin/env bash
# Runs a command in one of the suite's sessions (tools/sessions.sh): its X
# display and its Wine prefix.
# Usage: in-session.sh NAME COMMAND [ARG...]
set -euo pipefail
# shellcheck source=tools/session-env.sh
. "$(dirname "$0")/session-env.sh"
enter_session "$1"
shift
exec "$@"
