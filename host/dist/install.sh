#!/bin/sh
# Installs Kivora for the current user under ~/.local, without root, and makes it the handler of
# zelt: links. Run it from the unpacked archive; uninstall.sh takes it away again.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
id=net.kivora.papp
bin="$HOME/.local/bin"
lib="$HOME/.local/lib/kivora"
data="${XDG_DATA_HOME:-$HOME/.local/share}"

install -D -m 755 "$here/bin/kivora" "$bin/kivora"
# What the web view loads into its own processes, found from the executable as ../lib/kivora.
install -D -m 644 "$here/lib/kivora/web-process/libkivora-web-process.so" "$lib/web-process/libkivora-web-process.so"
install -D -m 644 "$here/share/metainfo/$id.metainfo.xml" "$data/metainfo/$id.metainfo.xml"
(cd "$here/share/icons" && find . -name "$id.*") | while read -r icon; do
  install -D -m 644 "$here/share/icons/$icon" "$data/icons/$icon"
done
# The menu entry starts this copy whether or not ~/.local/bin is on the PATH.
mkdir -p "$data/applications"
sed "s|^Exec=kivora |Exec=\"$bin/kivora\" |" "$here/share/applications/$id.desktop" >"$data/applications/$id.desktop"
chmod 644 "$data/applications/$id.desktop"

if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database -q "$data/applications" || true
fi
if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -f "$data/icons/hicolor/index.theme" ]; then
  gtk-update-icon-cache -q -t "$data/icons/hicolor" || true
fi
if command -v xdg-mime >/dev/null 2>&1; then
  xdg-mime default "$id.desktop" x-scheme-handler/zelt
else
  echo "xdg-mime was not found (package xdg-utils): zelt: links will not open Kivora" >&2
fi

echo "Kivora is installed in $bin/kivora"
case ":$PATH:" in
  *":$bin:"*) ;;
  *) echo "$bin is not on your PATH: start Kivora from the application menu or as $bin/kivora" ;;
esac
