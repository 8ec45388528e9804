#!/usr/bin/env bash
# Starts the stand-in service on loopback and opens the client against it. Without a display the
# window runs on a virtual one and a screenshot is saved instead.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build}")"
data="$build/service-data"
port=8790
mkdir -p "$data"

cleanup() { kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -f "${display_file:-}"; }
trap cleanup EXIT

"$build/bin/kivora-service" --port "$port" --data "$data" --media "$build/demo-media" &
for _ in $(seq 100); do
  curl -fsS "http://127.0.0.1:$port/api/i" >/dev/null 2>&1 && break
  sleep 0.1
done
echo "stand-in service on http://127.0.0.1:$port (demo viewer: demo / demo12345)"

if [ -n "${DISPLAY:-}" ]; then
  # The service stops when the window closes.
  "$build/bin/kivora" "$@"
  exit
fi

# No display: a virtual one, the window on it for a while, and a screenshot of it.
display_file="$(mktemp)"
# Xvfb picks a free display number and writes it once it is ready.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$display_file")"
openbox >/dev/null 2>&1 &
dbus-run-session -- "$build/bin/kivora" "$@" &
sleep "${KIVORA_SCREENSHOT_DELAY:-8}"
shot="$build/kivora-screenshot.png"
import -window root "$shot"
echo "no display: the window ran on a virtual one; screenshot saved to $shot"
