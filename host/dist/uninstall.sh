#!/bin/sh
# Removes what install.sh placed under ~/.local and the zelt: link association. The viewer's own
# data (~/.local/share/net.kivora.papp) stays, and so does what its web view keeps in its cache
# folder (~/.cache/net.kivora.papp).
set -eu
id=net.kivora.papp
bin="$HOME/.local/bin"
lib="$HOME/.local/lib/kivora"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
config="${XDG_CONFIG_HOME:-$HOME/.config}"

rm -rf "$lib"
rm -f "$bin/kivora" "$data/applications/$id.desktop" "$data/metainfo/$id.metainfo.xml"
if [ -d "$data/icons/hicolor" ]; then
  find "$data/icons/hicolor" -name "$id.*" -delete
fi
for list in "$config/mimeapps.list" "$data/applications/mimeapps.list"; do
  if [ -f "$list" ]; then
    sed -i "/^x-scheme-handler\/zelt=$id\.desktop;\{0,1\}\$/d" "$list"
  fi
done

if command -v update-desktop-database >/dev/null 2>&1 && [ -d "$data/applications" ]; then
  update-desktop-database -q "$data/applications" || true
fi
echo "Kivora is removed; your data in $data/$id stays"
