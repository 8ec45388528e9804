#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need, then makes sure the client
# has a recent enough Node.js (scripts/node-toolchain.sh). Safe to run again: it only calls apt-get
# when something is missing.
# usage: scripts/install-deps.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

packages=(
  build-essential cmake pkg-config git curl
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libsecret-1-dev
  libsodium-dev libsqlite3-dev nlohmann-json3-dev libgtest-dev
  xvfb openbox weston dbus dbus-x11 x11-utils xdotool imagemagick
  webkit2gtk-driver gnome-keyring libsecret-tools bubblewrap xdg-dbus-proxy
  ffmpeg minisign
  gstreamer1.0-libav gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  fonts-dejavu-core
  librsvg2-bin dpkg-dev lintian desktop-file-utils appstream xdg-utils file debootstrap gdb
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Debian's npm (with its Node.js 18) only when the machine has no npm client at all: it then
# fetches the pinned Node.js when the machine's own is too old for the client.
command -v npm >/dev/null || [ -x "$build/node/bin/npm" ] || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

bash scripts/node-toolchain.sh "$build"
