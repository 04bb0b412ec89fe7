#!/usr/bin/env bash
# Builds the .deb, installs it with apt on this machine, runs the installed app headless from its
# installed paths (60 frames, then a scripted walk into a page), and removes it again, checking that
# nothing of it is left. Needs root (or sudo): it changes the machine's installed packages.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
bash scripts/make-deb.sh
deb="$(ls -t build-deb/huebloom_*.deb | head -1)"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get install -y -qq "./$deb" >/dev/null
trap '"${sudo_cmd[@]}" apt-get remove -y -qq huebloom >/dev/null 2>&1 || true' EXIT

data="$(mktemp -d)"
run() { (cd "$data" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HUEBLOOM_DATA_DIR="$data/data" \
  /usr/bin/huebloom --headless --log-level warning "$@"); }
log="$(run --frames 60 2>&1)"
if [ -n "$log" ]; then echo "test-package: the installed app logged:"; echo "$log"; exit 1; fi
run --fixed-dt 0.0166667 --script "$PWD/packaging/screenshots.script"
for f in 1-main-menu.png 2-the-bucket-gallery.png 3-a-page-to-colour.png; do
  [ -s "$data/$f" ] || { echo "test-package: the installed app did not draw $f" >&2; exit 1; }
done
rm -rf "$data"
echo "test-package: installed, ran 60 frames and the walk from /usr/bin/huebloom"

"${sudo_cmd[@]}" apt-get remove -y -qq huebloom >/dev/null
trap - EXIT
left="$(dpkg -L huebloom 2>/dev/null || true)"
for p in /usr/bin/huebloom /usr/share/huebloom /usr/share/applications/huebloom.desktop; do
  [ ! -e "$p" ] || { echo "test-package: $p is still there after removal" >&2; exit 1; }
done
[ -z "$left" ] || { echo "test-package: dpkg still lists files of huebloom" >&2; exit 1; }
echo "test-package: removed cleanly"
