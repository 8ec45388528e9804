#!/usr/bin/env bash
# Runs the end-to-end journeys against the real host window in a throw-away desktop session.
# Journey files run two side by side (KIVORA_E2E_JOBS, 1 for one at a time): each file has its
# own display and window manager (lib/display.mjs), each launch its own home, runtime
# folder, service and ports; files share only the D-Bus session and the keyring, whose entries are
# kept apart by the data folder.
# With KIVORA_E2E_WAYLAND=1 each file gets a headless Wayland compositor instead of an X display,
# and the default files are the Wayland group in tests/e2e/wayland/.
# usage: [KIVORA_E2E_WAYLAND=1] tests/e2e/run.sh <build-dir> [test files…]
set -euo pipefail
cd "$(dirname "$0")/../.."
export KIVORA_BUILD="$(realpath "${1:-build}")"
shift || true
[ ! -x "$KIVORA_BUILD/node/bin/node" ] || export PATH="$KIVORA_BUILD/node/bin:$PATH"

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  if [ -n "${KIVORA_E2E_WAYLAND:-}" ]; then files=(tests/e2e/wayland/*.test.mjs); else files=(tests/e2e/*.test.mjs); fi
fi
export KIVORA_E2E_JOBS="${KIVORA_E2E_JOBS:-2}"
exec bash scripts/desktop-session.sh node --test --test-concurrency="$KIVORA_E2E_JOBS" "${files[@]}"
