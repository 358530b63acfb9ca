#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs a command with an X server: the session's own when DISPLAY is set,
# otherwise a private Xvfb started for the command and stopped after it.
#   bash scripts/with-display.sh COMMAND [ARG...]
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi

fifo="$(mktemp -u /tmp/quib-xvfb-XXXXXX)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$fifo"' EXIT
# Xvfb writes its display number once it accepts connections.
read -r -t 20 number <"$fifo" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
"$@"
