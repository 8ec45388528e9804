#!/usr/bin/env bash
# A configuration that cannot be used ends the host before any window: one line, status 101.
set -u
host="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
printf '{"apiHost": 5}' > "$dir/config.json"
stderr="$(env -u DISPLAY HOME="$dir" XDG_RUNTIME_DIR="$dir" KIVORA_CONFIG="$dir/config.json" "$host" 2>&1 >/dev/null)"
status=$?
lines="$(printf '%s\n' "$stderr" | grep -c .)"
if [ "$status" -ne 101 ] || [ "$lines" -ne 1 ] || [[ "$stderr" != *"creating the application context failed"* ]]; then
  echo "expected status 101 and one line, got status $status and:"
  printf '%s\n' "$stderr"
  exit 1
fi
echo "status 101: $stderr"
