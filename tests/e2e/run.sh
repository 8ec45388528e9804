#!/usr/bin/env bash
# Runs the end-to-end journeys against the real host window: on the caller's display when there
# is one, else on a virtual one with a window manager, inside a private D-Bus session with an
# unlocked keyring.
set -euo pipefail
cd "$(dirname "$0")/../.."
export KIVORA_BUILD="$(realpath "${1:-build}")"
shift || true

if [ -z "${KIVORA_E2E_INNER:-}" ]; then
  export KIVORA_E2E_INNER=1
  exec dbus-run-session -- bash "$0" "$KIVORA_BUILD" "$@"
fi

# A home of its own, so the keyring starts empty on every run.
export HOME="$(mktemp -d -t kivora-e2e-home-XXXXXX)"
cleanup() { kill $(jobs -p) 2>/dev/null || true; rm -rf "$HOME"; }
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] || [ -n "${CI:-}" ]; then
  display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
  export DISPLAY="$display"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  sleep 0.5
fi

# A keyring for the Secret Service, created and unlocked with a test password.
eval "$(printf 'kivora-e2e' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
export GNOME_KEYRING_CONTROL

files=("$@")
[ ${#files[@]} -gt 0 ] || files=(tests/e2e/*.test.mjs)
node --test --test-concurrency=1 "${files[@]}"
