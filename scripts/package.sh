#!/usr/bin/env bash
# Makes the installable packages of a built tree in <build-dir>/packages: the Debian package
# (CPack) and the per-user archive kivora-<version>-linux-<arch>.tar.gz with install.sh and
# uninstall.sh. Run after the build (make package does both).
# usage: scripts/package.sh <build-dir>
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build}")"
out="$build/packages"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
# Packages of any profile but release point at the stand-in service and say so in their version.
profile="$(sed -n 's/^KIVORA_PROFILE:STRING=//p' "$build/CMakeCache.txt")"
[ "$profile" = release ] || version="$version~$profile"
name="kivora-$version-linux-$(uname -m)"

rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack --config CPackConfig.cmake -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage/$name" --strip >/dev/null
# A copy installed from the archive updates itself: it carries no package manager's mark.
rm -r "$stage/$name/share/kivora"
install -m 755 host/dist/install.sh host/dist/uninstall.sh "$stage/$name/"
tar -C "$stage" --owner=0 --group=0 --numeric-owner -czf "$out/$name.tar.gz" "$name"
ls -l "$out"
