#!/usr/bin/env bash
# Proof on a clean machine: a minimal Debian 12 made with debootstrap (kept under
# <build-dir>/clean-root/base, copied fresh for every run) installs the built .deb with apt-get,
# resolving its Depends from the archive, and nothing else but what the check itself needs (Xvfb,
# openbox, D-Bus, WebKitWebDriver). The stand-in runs from the build, outside; the installed
# /usr/bin/kivora runs inside on a virtual display and WebDriver checks that a viewer signs in and
# an episode plays, and that the package's copy, run by root and by a viewer, leaves a newer
# version to the package manager (dpkg --verify stays clean). Then, with the package removed and
# the per-user libraries of the README installed, a viewer installs the per-user archive, which
# opens zelt: links, updates itself and uninstalls keeping the viewer's data.
# Needs root (debootstrap, chroot, mounts). Not part of `make test`.
# usage: scripts/check-package.sh [build-dir]   (after make package; it makes the demo media itself)
set -euo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
build="$(realpath "${1:-build}")"
[ "$(id -u)" -eq 0 ] || { echo "check-package.sh needs root: debootstrap, chroot and mounts" >&2; exit 2; }
deb="$(ls "$build"/packages/kivora_*.deb 2>/dev/null)" || { echo "no package in $build/packages: make package" >&2; exit 2; }
archive="$(ls "$build"/packages/kivora-*-linux-*.tar.gz 2>/dev/null)" || { echo "no archive in $build/packages: make package" >&2; exit 2; }
[ ! -x "$build/node/bin/node" ] || export PATH="$build/node/bin:$PATH"
# The stand-in serves the episodes from the demo media (made once, kept in the build).
bash scripts/demo-media.sh "$build/demo-media"

# The Debian mirror this machine's apt uses.
mirror="$(grep -hoE '^(URIs:|deb) +https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null |
  grep -oE 'https?://[^ ]+' | head -1 || true)"
mirror="${mirror:-http://deb.debian.org/debian}"
mirror="${mirror%/}"

cache="$build/clean-root"
base="$cache/base"
if [ ! -e "$base/.complete" ]; then
  rm -rf "$base"
  mkdir -p "$cache"
  echo "== debootstrap bookworm from $mirror (once; kept in $base)"
  debootstrap --variant=minbase bookworm "$base" "$mirror" >"$cache/debootstrap.log"
  touch "$base/.complete"
fi

root="$cache/run"
session="$(mktemp -d -t kivora-clean-root-XXXXXX)"
# The viewer's session bus and the per-user archive, in a folder the viewer owns.
viewer_run="$(mktemp -d -t kivora-clean-viewer-XXXXXX)"
mounts=()
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
  rm -rf "$root" "$session" "$viewer_run"
}
trap cleanup EXIT
rm -rf "$root"
cp -a "$base" "$root"
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${mirror%/debian}/debian-security bookworm-security main
SOURCES
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount_into() { mount "$@" && mounts+=("${*: -1}"); }
# The root a mount point of its own, as / is on any machine: the web process's sandbox
# (bubblewrap) makes its mounts private from / and fails where / is a plain folder.
mount_into --bind "$root" "$root"
mount_into -t proc proc "$root/proc"
mount_into -t sysfs sys "$root/sys"
mount_into --bind /dev "$root/dev"
mount_into --bind /dev/pts "$root/dev/pts"
# The same /tmp inside and out: the journey's homes and configuration files live there.
mount_into --bind /tmp "$root/tmp"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

echo "== apt-get install ./$(basename "$deb") in a clean Debian 12"
cp "$deb" "$root/root/"
in_root apt-get update -qq
in_root apt-get install -y -q --no-install-recommends "./root/$(basename "$deb")" >"$session/install.log" 2>&1 ||
  { cat "$session/install.log"; exit 1; }
echo "installed: $(in_root dpkg-query -W -f='${Package} ${Version} ${Installed-Size} KiB\n' kivora)"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"
echo "package: $(du -k "$deb" | cut -f1) KiB"

echo "== the check's own tools: Xvfb, openbox, D-Bus, WebKitWebDriver; a viewer's account"
in_root apt-get install -y -q --no-install-recommends xvfb openbox dbus webkit2gtk-driver >"$session/tools.log" 2>&1 ||
  { cat "$session/tools.log"; exit 1; }
viewer_id=1000
in_root useradd --create-home --uid "$viewer_id" viewer

# Any local user may draw on the display: root's runs and the viewer's.
chroot "$root" env -i PATH=/usr/bin:/bin Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -ac 3>"$session/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 300); do [ -s "$session/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$session/display")"
chroot "$root" env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" openbox >"$session/openbox.log" 2>&1 &
pids+=($!)
chroot "$root" env -i PATH=/usr/bin:/bin dbus-daemon --session --nofork --address="unix:path=$session/bus" >/dev/null 2>&1 &
pids+=($!)
# The viewer's own session bus: a session bus answers only the user who started it.
chown "$viewer_id:$viewer_id" "$viewer_run"
chroot --userspec="$viewer_id:$viewer_id" "$root" env -i PATH=/usr/bin:/bin \
  dbus-daemon --session --nofork --address="unix:path=$viewer_run/bus" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$session/bus" ] && [ -S "$viewer_run/bus" ] && break; sleep 0.1; done
export DBUS_SESSION_BUS_ADDRESS="unix:path=$session/bus"
export KIVORA_VIEWER_BUS="unix:path=$viewer_run/bus" KIVORA_VIEWER_ID="$viewer_id" KIVORA_CLEAN_ROOT="$root"

# The journey starts "WebKitWebDriver": this one runs inside the clean root and so starts the
# installed app there, as root, or with KIVORA_CHECK_VIEWER set as the viewer. The viewer's runs
# get a mount namespace whose root is the clean root (pivot_root, not chroot: the kernel refuses
# a chrooted process the user namespaces that the web process's sandbox makes).
mkdir "$session/bin"
cat >"$session/bin/WebKitWebDriver" <<DRIVER
#!/bin/sh
export PATH=/usr/sbin:/usr/bin:/sbin:/bin
if [ -n "\${KIVORA_CHECK_VIEWER:-}" ]; then
  exec unshare --mount --propagation private sh -c \
    'cd "\$0" && pivot_root . mnt && umount -l /mnt && exec chroot --userspec=$viewer_id:$viewer_id . WebKitWebDriver "\$@"' \
    "$root" "\$@"
fi
exec chroot "$root" WebKitWebDriver "\$@"
DRIVER
chmod 755 "$session/bin/WebKitWebDriver"

echo "== a viewer signs in and watches an episode; run by root and by a viewer, the package's copy never updates itself"
PATH="$session/bin:$PATH" KIVORA_BUILD="$build" node tests/package/cleanRoot.mjs
changed="$(in_root dpkg --verify kivora)" || { echo "dpkg --verify kivora failed: $changed" >&2; exit 1; }
[ -z "$changed" ] || { echo "the package's files changed: $changed" >&2; exit 1; }
echo "dpkg --verify kivora: no file changed"

echo "== the package removed, the per-user archive installed, updated and removed by a viewer"
in_root apt-get purge -y -q kivora >"$session/purge.log" 2>&1 || { cat "$session/purge.log"; exit 1; }
# The per-user libraries the README names.
in_root apt-get install -y -q libwebkit2gtk-4.1-0 libsodium23 gstreamer1.0-libav xdg-utils >"$session/libraries.log" 2>&1 ||
  { cat "$session/libraries.log"; exit 1; }
cp "$archive" "$viewer_run/"
PATH="$session/bin:$PATH" KIVORA_BUILD="$build" node tests/package/userArchive.mjs "$viewer_run/$(basename "$archive")"
echo "clean-root check passed"
