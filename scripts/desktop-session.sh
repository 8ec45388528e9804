#!/usr/bin/env bash
# Runs a command in a throw-away desktop session: a private D-Bus session, a temporary home with
# its own runtime folder, a keyring for the Secret Service, and — when there is no display, or
# under CI — a virtual display with a window manager.
# usage: [KIVORA_KEYRING=unlocked|prompting|none] scripts/desktop-session.sh <command> [args…]
#   unlocked  (default) a keyring unlocked with a fixed test password
#   prompting gnome-keyring started by D-Bus on first use with no keyring yet, so keeping a
#             secret opens its prompt on the display
#   none      a session bus on which no service can be started: no Secret Service at all
set -euo pipefail
# Whatever the caller's locale, programs print Cyrillic as UTF-8 (gdbus prints "?" without it) and
# the tests read that output.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE

keyring="${KIVORA_KEYRING:-unlocked}"
case "$keyring" in
  unlocked | prompting | none) ;;
  *) echo "KIVORA_KEYRING must be unlocked, prompting or none" >&2; exit 2 ;;
esac

if [ -z "${KIVORA_DESKTOP_SESSION:-}" ]; then
  export KIVORA_DESKTOP_SESSION=1
  bus=()
  [ "$keyring" = none ] && bus=(--config-file="$(dirname "$0")/dbus/session-without-services.conf")
  exec dbus-run-session "${bus[@]}" -- bash "$0" "$@"
fi

export HOME="$(mktemp -d -t kivora-session-XXXXXX)"
export XDG_RUNTIME_DIR="$HOME/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cleanup() {
  kill $(jobs -p) 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$HOME"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] || [ -n "${CI:-}" ]; then
  # Xvfb picks a free display number and writes it once it is ready.
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$HOME/.display" >/dev/null 2>&1 &
  for _ in $(seq 600); do [ -s "$HOME/.display" ] && break; sleep 0.1; done
  [ -s "$HOME/.display" ] || { echo "Xvfb did not start within 60 s" >&2; exit 1; }
  export DISPLAY=":$(cat "$HOME/.display")"
  bash "$(dirname "$0")/start-wm.sh"
fi

case "$keyring" in
  unlocked)
    # The keyring is created on first use and unlocked with a fixed test password.
    eval "$(printf 'kivora-session' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
    export GNOME_KEYRING_CONTROL
    ;;
  prompting)
    # Services D-Bus starts from now on (the keyring, its prompter) see this home and display.
    dbus-update-activation-environment HOME DISPLAY XDG_RUNTIME_DIR
    ;;
esac

"$@"
