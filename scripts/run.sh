#!/usr/bin/env bash
# Starts the stand-in service on loopback and opens the client against it. Without a display the
# window runs on a virtual one and a screenshot is saved instead.
# usage: scripts/run.sh [build-dir] [launch arguments for the host…]
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build}")"
[ $# -eq 0 ] || shift
data="$build/service-data"
port=8790
mkdir -p "$data"

host_pid_file="$(mktemp)"
cleanup() {
  # The window first: its private bus, and a keyring that the bus started, end with it.
  local host
  host="$(cat "$host_pid_file" 2>/dev/null || true)"
  [ -z "$host" ] || kill "$host" 2>/dev/null || true
  [ -z "${window:-}" ] || wait "$window" 2>/dev/null || true
  kill $(jobs -p) 2>/dev/null || true
  wait 2>/dev/null || true
  rm -f "$host_pid_file" "${display_file:-}"
}
trap cleanup EXIT

"$build/bin/kivora-service" --port "$port" --data "$data" --media "$build/demo-media" &
for _ in $(seq 100); do
  curl -fsS "http://127.0.0.1:$port/api/i" >/dev/null 2>&1 && break
  sleep 0.1
done
echo "stand-in service on http://127.0.0.1:$port (demo viewer: demo / demo12345)"

# The host on a D-Bus session of its own unless a desktop session bus is there to use, so that
# nothing a bus starts for the host (the keyring) outlives the window. The shell records its pid,
# then becomes the host.
start_window() {
  local bus=(dbus-run-session --)
  if [ -z "${virtual_display:-}" ] && { [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/bus" ]; }; then
    bus=()
  fi
  "${bus[@]}" bash -c 'echo $$ >"$0"; exec "$@"' "$host_pid_file" "$build/bin/kivora" "$@" &
  window=$!
}

if [ -n "${DISPLAY:-}" ]; then
  # The service stops when the window closes.
  start_window "$@"
  wait "$window"
  exit
fi

# No display: a virtual one, the window on it for a while, and a screenshot of it.
display_file="$(mktemp)"
# Xvfb picks a free display number and writes it once it is ready.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$display_file")"
bash scripts/start-wm.sh
virtual_display=1
start_window "$@"
for _ in $(seq 100); do [ -s "$host_pid_file" ] && break; sleep 0.1; done
timeout 60 xdotool search --sync --onlyvisible --pid "$(cat "$host_pid_file")" >/dev/null
sleep "${KIVORA_SCREENSHOT_DELAY:-8}"
shot="$build/kivora-screenshot.png"
import -window root "$shot"
echo "no display: the window ran on a virtual one; screenshot saved to $shot"
