#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need. Safe to run again:
# it only calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git curl
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libsecret-1-dev
  libsodium-dev libsqlite3-dev nlohmann-json3-dev libgtest-dev
  nodejs npm
  xvfb openbox dbus dbus-x11 xdotool imagemagick
  webkit2gtk-driver gnome-keyring libsecret-tools
  ffmpeg minisign
  gstreamer1.0-libav gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A newer Node.js than Debian's may already be on the machine; keep it.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ $p == nodejs || $p == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]}")
fi
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
