#!/usr/bin/env bash
# Regenerates every committed resource from the generators in this folder.
# Deterministic: the same tools give byte-identical files on every run. The
# app never runs this; its resources are committed. Needs install-asset-deps.sh.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
res="${1:-$here/../resources}"
py=/usr/bin/python3   # Debian's python, which has python3-cairo and python3-pil
export PYTHONDONTWRITEBYTECODE=1

mkdir -p "$res/fonts"
for f in Comfortaa-Light Comfortaa-Regular Comfortaa-Bold; do
  cp /usr/share/fonts/truetype/comfortaa/$f.ttf "$res/fonts/$f.ttf"
done
zcat /usr/share/doc/fonts-comfortaa/OFL.txt.gz > "$res/fonts/OFL.txt"

"$py" "$here/gen_palette.py" "$res"
"$py" "$here/gen_pixelart.py" "$res"
"$py" "$here/gen_pages.py" "$res"
"$py" "$here/gen_sprites.py" "$res"
"$py" "$here/gen_fills.py" "$res"
"$py" "$here/gen_audio.py" "$res"
"$py" "$here/gen_brushes.py" "$res"
echo "resources rebuilt in $res ($(du -sh "$res" | cut -f1))"
