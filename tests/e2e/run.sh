#!/usr/bin/env bash
# Runs the end-to-end journeys against the real host window in a throw-away desktop session.
# Journey files run two side by side (KIVORA_E2E_JOBS, 1 for one at a time): each file has its
# own display and window manager (lib/display.mjs), each launch its own home, runtime
# folder, service and ports; files share only the D-Bus session and the keyring, whose entries are
# kept apart by the data folder.
# usage: tests/e2e/run.sh <build-dir> [test files…]
set -euo pipefail
cd "$(dirname "$0")/../.."
export KIVORA_BUILD="$(realpath "${1:-build}")"
shift || true
[ ! -x "$KIVORA_BUILD/node/bin/node" ] || export PATH="$KIVORA_BUILD/node/bin:$PATH"

files=("$@")
[ ${#files[@]} -gt 0 ] || files=(tests/e2e/*.test.mjs)
export KIVORA_E2E_JOBS="${KIVORA_E2E_JOBS:-2}"
exec bash scripts/desktop-session.sh node --test --test-concurrency="$KIVORA_E2E_JOBS" "${files[@]}"
