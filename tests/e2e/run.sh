#!/usr/bin/env bash
# Runs the end-to-end journeys against the real host window in a throw-away desktop session.
# usage: tests/e2e/run.sh <build-dir> [test files…]
set -euo pipefail
cd "$(dirname "$0")/../.."
export KIVORA_BUILD="$(realpath "${1:-build}")"
shift || true
[ ! -x "$KIVORA_BUILD/node/bin/node" ] || export PATH="$KIVORA_BUILD/node/bin:$PATH"

files=("$@")
[ ${#files[@]} -gt 0 ] || files=(tests/e2e/*.test.mjs)
exec bash scripts/desktop-session.sh node --test --test-concurrency=1 "${files[@]}"
