#!/usr/bin/env bash
# `make bench`: builds the benchmark programs and runs the host benchmarks in a throw-away
# desktop session. Never part of `make test`.
set -euo pipefail
cd "$(dirname "$0")/.."
export KIVORA_BUILD="$(realpath "${1:-build}")"
[ ! -x "$KIVORA_BUILD/node/bin/node" ] || export PATH="$KIVORA_BUILD/node/bin:$PATH"

cmake --build "$KIVORA_BUILD" --target kivora bare_window first_paint -j "$(nproc)"
exec bash scripts/desktop-session.sh node bench/run.mjs
