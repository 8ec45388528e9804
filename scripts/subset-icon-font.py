#!/usr/bin/env python3
# Cuts the rounded icon font of @material-symbols/font-400 down to the icons the client shows
# (client/assets/fonts/icons.txt): the full font holds thousands of icons and costs the web
# process megabytes once decoded. The result is kept in the repository, so the build needs no
# font tools; run this again after adding a name to icons.txt (needs python3-fonttools and
# python3-brotli): python3 scripts/subset-icon-font.py
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

ROOT = Path(__file__).resolve().parent.parent / 'client'
SOURCE = ROOT / 'node_modules/@material-symbols/font-400/material-symbols-rounded.woff2'
NAMES = ROOT / 'assets/fonts/icons.txt'
TARGET = ROOT / 'assets/fonts/material-symbols-rounded-icons.woff2'

names = [line.strip() for line in NAMES.read_text().splitlines() if line.strip() and not line.startswith('#')]
font = TTFont(SOURCE)
missing = sorted(set(names) - set(font.getGlyphOrder()))
if missing:
    sys.exit(f'not in the icon font: {", ".join(missing)}')

options = subset.Options()
# Icons are drawn through the font's ligatures: keep them, but only those whose result is one of
# the named icons (the closure would otherwise bring back every icon spelled with these letters).
options.layout_features = ['rlig', 'liga']
options.layout_closure = False
options.notdef_outline = True
options.name_IDs = ['*']
options.flavor = 'woff2'
subsetter = subset.Subsetter(options)
subsetter.populate(glyphs=names, unicodes=sorted({ord(letter) for name in names for letter in name}))
subsetter.subset(font)
font.save(TARGET)
print(f'{TARGET.relative_to(ROOT.parent)}: {len(names)} icons, {TARGET.stat().st_size} bytes')
