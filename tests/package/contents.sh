#!/usr/bin/env bash
# Makes the packages of the build and checks them as a distribution would: the Debian package's
# files and Depends, its desktop entry, metainfo and icons, lintian; the per-user archive's
# install.sh and uninstall.sh in a throw-away home.
# usage: tests/package/contents.sh <build-dir>
set -euo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8
cd "$(dirname "$0")/../.."
build="$(realpath "${1:-build}")"
bash scripts/package.sh "$build" >/dev/null
deb="$(ls "$build"/packages/kivora_*.deb)"
archive="$(ls "$build"/packages/kivora-*-linux-*.tar.gz)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

id=net.kivora.papp
expected_files() {
  echo ./usr/bin/kivora
  echo ./usr/lib/kivora/web-process/libkivora-web-process.so
  echo ./usr/share/applications/$id.desktop
  for size in 16 32 48 64 128 256 512; do echo ./usr/share/icons/hicolor/${size}x$size/apps/$id.png; done
  echo ./usr/share/icons/hicolor/scalable/apps/$id.svg
  echo ./usr/share/metainfo/$id.metainfo.xml
  echo ./usr/share/doc/kivora/copyright
  echo ./usr/share/doc/kivora/changelog.gz
  echo ./usr/share/man/man1/kivora.1.gz
  echo ./usr/share/kivora/installed-by
}
files="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)"
[ "$files" = "$(expected_files | sort)" ] || fail "the package's files differ:
$(diff <(expected_files | sort) <(echo "$files"))"

depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libc6 libgtk-3-0 libwebkit2gtk-4.1-0 libsoup-3.0-0 libsecret-1-0 libsodium23 \
  gstreamer1.0-plugins-good gstreamer1.0-libav; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/$id.metainfo.xml" >"$work/appstream" ||
  fail "appstreamcli validate: $(cat "$work/appstream")"
# Only the release profile's package carries the plain version: 0.5.3, else e.g. 0.5.3~local.
version="$(dpkg-deb -f "$deb" Version)"
profile="$(sed -n 's/^KIVORA_PROFILE:STRING=//p' "$build/CMakeCache.txt")"
upstream="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
expected_version="$upstream"
[ "$profile" = release ] || expected_version="$upstream~$profile"
[ "$version" = "$expected_version" ] || fail "the $profile profile's package has version $version"
grep -q "<release version=\"$upstream\"" "$work/root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo does not name the package's version as a release"
for size in 16 32 48 64 128 256 512; do
  file "$work/root/usr/share/icons/hicolor/${size}x$size/apps/$id.png" | grep -q "PNG image data, $size x $size," ||
    fail "the ${size}x$size icon is not a $size px PNG"
done

lintian -I --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 || fail "lintian:
$(cat "$work/lintian")"
# Built with the distribution's hardening flags, and with its manual page.
! grep -E "hardening-|no-manual-page" "$work/lintian" || fail "lintian: the build lacks hardening or its manual page"
readelf -d "$work/root/usr/bin/kivora" | grep -q "FLAGS.*BIND_NOW" || fail "kivora is not bound at start (-z now)"
readelf -lW "$work/root/usr/bin/kivora" | grep -q GNU_RELRO || fail "kivora has no read-only relocations (-z relro)"
readelf -sW "$work/root/usr/bin/kivora" | grep "__stack_chk_fail" >/dev/null || fail "kivora has no stack protector"
readelf -sW "$work/root/usr/bin/kivora" | grep -E "__[a-z]+_chk@" >/dev/null || fail "kivora calls no fortified functions"
grep -qx "StartupWMClass=$id" "$work/root/usr/share/applications/$id.desktop" ||
  fail "the menu entry's StartupWMClass is not the application id"

# The per-user archive, installed and removed in a fresh home with no root.
home="$work/home"
mkdir -p "$home"
tar -C "$work" -xzf "$archive"
unpacked="$work/$(basename "$archive" .tar.gz)"
as_viewer() { env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_DATA_DIRS HOME="$home" XDG_CURRENT_DESKTOP= "$@"; }
as_viewer sh "$unpacked/install.sh" >/dev/null
for placed in .local/bin/kivora .local/lib/kivora/web-process/libkivora-web-process.so .local/share/applications/$id.desktop .local/share/metainfo/$id.metainfo.xml \
  .local/share/icons/hicolor/256x256/apps/$id.png .local/share/icons/hicolor/scalable/apps/$id.svg; do
  [ -e "$home/$placed" ] || fail "install.sh did not place $placed"
done
[ -x "$home/.local/bin/kivora" ] || fail "the installed kivora is not executable"
! tar -tzf "$archive" | grep installed-by >/dev/null || fail "the per-user archive carries the package manager's mark"
grep -qx "Exec=\"$home/.local/bin/kivora\" %u" "$home/.local/share/applications/$id.desktop" ||
  fail "the installed entry does not start the installed copy: $(grep ^Exec "$home/.local/share/applications/$id.desktop")"
handler="$(as_viewer xdg-mime query default x-scheme-handler/zelt)"
[ "$handler" = "$id.desktop" ] || fail "zelt: links open '$handler' after install.sh"
as_viewer sh "$unpacked/uninstall.sh" >/dev/null
left="$(cd "$home" && find . -name "$id*" -o -name kivora -o -name "libkivora-*")"
[ -z "$left" ] || fail "uninstall.sh left: $left"
handler="$(as_viewer xdg-mime query default x-scheme-handler/zelt)"
[ -z "$handler" ] || fail "zelt: links still open '$handler' after uninstall.sh"

[ "$failures" -eq 0 ] || exit 1
echo "packages checked: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB), $(basename "$archive")"
