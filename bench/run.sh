#!/usr/bin/env bash
# `make bench`: builds the benchmark programs and runs the host benchmarks — on the caller's
# display when there is one, else on a virtual one with a window manager — inside a private D-Bus
# session with an unlocked keyring and a temporary home. Never part of `make test`.
set -euo pipefail
cd "$(dirname "$0")/.."
export KIVORA_BUILD="$(realpath "${1:-build}")"

if [ -z "${KIVORA_BENCH_INNER:-}" ]; then
  cmake --build "$KIVORA_BUILD" --target kivora bare_window first_paint -j "$(nproc)"
  export KIVORA_BENCH_INNER=1
  exec dbus-run-session -- bash "$0" "$KIVORA_BUILD"
fi

home="$(mktemp -d)"
cleanup() {
  kill $(jobs -p) 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home"
# A private runtime folder: the host's single-instance rendezvous must not meet other instances.
export XDG_RUNTIME_DIR="$home/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

if [ -z "${DISPLAY:-}" ]; then
  display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  export DISPLAY="$display"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  sleep 0.5
fi

# A keyring for the host's Secret Service, unlocked with an empty password.
eval "$(printf '' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
export GNOME_KEYRING_CONTROL

node bench/run.mjs
