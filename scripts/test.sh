#!/usr/bin/env bash
# Every suite: host and service (CTest), client (Vitest and ESLint), end to end (the real window,
# on X11 and on a Wayland compositor).
set -euo pipefail
# Tests read Cyrillic from tools' output: a UTF-8 locale whatever the caller's.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
unset LANGUAGE
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build}")"
[ ! -x "$build/node/bin/node" ] || export PATH="$build/node/bin:$PATH"

echo "== host and service"
(cd "$build" && ctest --output-on-failure -j "$(nproc)")

echo "== client"
(cd client && npx vitest run && npx eslint .)

echo "== end to end"
bash tests/e2e/run.sh "$build"

echo "== end to end on Wayland"
KIVORA_E2E_WAYLAND=1 bash tests/e2e/run.sh "$build"
