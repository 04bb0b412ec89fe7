#!/usr/bin/env bash
# Puts the library sources the Flatpak manifest builds into packaging/flatpak/sources/: the original
# tarballs of Debian's source packages, through apt (needs the deb-src entry that
# `scripts/install-deps.sh --web` adds). Their checksums are the ones in the manifest.
set -euo pipefail
cd "$(dirname "$0")/../packaging/flatpak"
mkdir -p sources && cd sources
for pkg in json-c=0.16-2 libmypaint=1.6.0-2 libsdl2-image=2.6.3+dfsg-1 libsdl2-ttf=2.20.1+dfsg-2 libsdl2-mixer=2.6.2+dfsg-2; do
  apt-get source --download-only "$pkg"
done
rm -f ./*.dsc ./*.debian.tar.* ./*.asc
python3 ../check-manifest.py ../io.github.huebloom.Huebloom.json
