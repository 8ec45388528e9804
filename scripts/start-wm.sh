#!/usr/bin/env bash
# Starts openbox on $DISPLAY and waits until it manages the screen: it then names its check window
# on the root window (_NET_SUPPORTING_WM_CHECK). Openbox ends with the display.
# usage: scripts/start-wm.sh [timeout in seconds]
set -euo pipefail
limit="${1:-30}"
deadline=$((SECONDS + limit))
in_time() {
  [ "$SECONDS" -lt "$deadline" ] || { echo "$1 within $limit s" >&2; exit 1; }
}
# Openbox ends at once when the display does not take connections yet; it is then started again.
for _ in 1 2 3; do
  until xprop -root >/dev/null 2>&1; do in_time "the display did not answer"; sleep 0.05; done
  openbox </dev/null >/dev/null 2>&1 &
  wm=$!
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 "$wm" 2>/dev/null || continue 2
    in_time "the window manager did not manage the screen"
    sleep 0.05
  done
  exit 0
done
echo "the window manager ended three times before it managed the screen" >&2
exit 1
