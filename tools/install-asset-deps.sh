#!/usr/bin/env bash
# Installs the Debian packages that the asset generators and the picture bench
# need. The app itself never needs them: its resources and test pictures are
# committed. Safe to run repeatedly.
set -euo pipefail
pkgs=(python3-cairo python3-pil python3-numpy librsvg2-bin sox vorbis-tools fonts-comfortaa
      # the photos and line art of tests/resources/photos (gen_photo_fixtures.py), and the OpenCV
      # pipeline that bench_phototrace measures itself against
      mate-backgrounds python3-skimage openclipart-svg python3-opencv)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "asset dependencies already installed"
  exit 0
fi
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
