#!/usr/bin/env bash
# A handler, grant or event whose name is not in config/bridge.json does not compile; the same
# registration with a listed name does.
# usage: unlisted_bridge_name.sh <c++ compiler> <host src folder> <generated folder>
set -u
compiler=$1 src=$2 generated=$3
probe=$(mktemp --suffix=.cpp)
trap 'rm -f "$probe"' EXIT
cat >"$probe" <<'CPP'
#include "bridge/dispatcher.h"
void wire(kivora::bridge::Dispatcher& d, const kivora::bridge::EventEmitter& emit) {
  d.add_command(COMMAND, [](const kivora::bridge::Json&, const kivora::bridge::Reply&) {});
  d.add_operation(OPERATION, [](const kivora::bridge::Json&, const kivora::bridge::Reply&) {});
  emit(EVENT, nullptr);
}
CPP
compile() {
  "$compiler" -std=c++20 -fsyntax-only -I"$src" -I"$generated" -DCOMMAND="\"$1\"" -DOPERATION="\"$2\"" \
    -DEVENT="\"$3\"" "$probe" 2>&1
}
fail() { echo "$1"; exit 1; }

out=$(compile read_json window.minimize window://state) || fail "listed names do not compile: $out"
for names in "read_jsn window.minimize window://state" "read_json window.minimise window://state" \
             "read_json window.minimize window://stat" "window.minimize window.minimize window://state"; do
  # shellcheck disable=SC2086
  if out=$(compile $names); then fail "compiled with an unlisted name among: $names"; fi
  grep -q not_in_config_bridge_json <<<"$out" || fail "refused for another reason ($names): $out"
done
echo "unlisted names are refused"
