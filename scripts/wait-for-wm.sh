#!/usr/bin/env bash
# Waits until a window manager manages the screen of $DISPLAY: it then names its check window on
# the root window (_NET_SUPPORTING_WM_CHECK).
# usage: scripts/wait-for-wm.sh <window manager pid> [timeout in seconds]
set -euo pipefail
pid="$1"
deadline=$((SECONDS + ${2:-30}))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the window manager ended before it managed the screen" >&2
    exit 1
  fi
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "the window manager did not manage the screen within ${2:-30} s" >&2
    exit 1
  fi
  sleep 0.05
done
