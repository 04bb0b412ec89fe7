#!/usr/bin/env bash
# Builds huebloom_<version>_<arch>.deb from this tree: a release build that reads its resources from
# /usr/share/huebloom, staged with `cmake --install`, plus what a desktop and Debian's tools expect
# (icons at the hicolor sizes, AppStream metadata, copyright, changelog), then checked with
# desktop-file-validate, appstreamcli and lintian. Output and logs go to build-deb/.
#   SCREENSHOT_BASE_URL=https://…/  lists the screenshots (made by the app's own script and shipped in
#   /usr/share/huebloom/screenshots) in the AppStream metadata; AppStream accepts only web addresses,
#   so without a place that publishes them the metadata has none.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
out="$root/build-deb"
stage="$out/stage"
jobs="${JOBS:-$(nproc)}"

version="$(sed -n 's/^project(Huebloom VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
arch="$(dpkg --print-architecture)"
deb="$out/huebloom_${version}_${arch}.deb"
today="$(date -u +%Y-%m-%d)"

cmake -S . -B "$out/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DHUEBLOOM_RESOURCES_DIR=/usr/share/huebloom/resources -DHUEBLOOM_DEV_SCENES=OFF -DHUEBLOOM_BUILD_TESTS=OFF >/dev/null
cmake --build "$out/build" -j "$jobs" --target huebloom
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$out/build" --strip >/dev/null

# The typeface comes from Debian's own package (a dependency), not a second copy.
for font in "$stage"/usr/share/huebloom/resources/fonts/*.ttf; do
  name="$(basename "$font")"
  [ -f "/usr/share/fonts/truetype/comfortaa/$name" ] && ln -sf "../../../fonts/truetype/comfortaa/$name" "$font"
done

# Icons: the 512-pixel app icon scaled to the sizes desktops ask for.
for size in 16 24 32 48 64 128 256 512; do
  dir="$stage/usr/share/icons/hicolor/${size}x${size}/apps"
  mkdir -p "$dir"
  pngtopam -alphapam resources/icon.png | pamscale -xyfit "$size" "$size" -filter=sinc | pamtopng > "$dir/huebloom.png"
done

# Screenshots, made by the app itself from the packaged resources.
shots="$stage/usr/share/huebloom/screenshots"
mkdir -p "$shots"
(cd "$shots" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$out/build/huebloom" --headless --size 1280x720 \
  --fixed-dt 0.0166667 --resources "$stage/usr/share/huebloom/resources" --data-dir "$out/shot-data" --log-level error \
  --script "$root/packaging/screenshots.script")
rm -rf "$out/shot-data"
screenshot_xml=""
if [ -n "${SCREENSHOT_BASE_URL:-}" ]; then
  screenshot_xml="  <screenshots>"
  kind=default
  for f in "$shots"/*.png; do
    name="$(basename "$f")"
    caption="$(echo "${name%.png}" | sed 's/^[0-9]*-//; s/-/ /g')"
    screenshot_xml+="<screenshot type=\"$kind\"><caption>${caption^}</caption><image>${SCREENSHOT_BASE_URL%/}/$name</image></screenshot>"
    kind=extra
  done
  screenshot_xml+="</screenshots>"
fi
mkdir -p "$stage/usr/share/metainfo"
sed "s#@SCREENSHOTS@#${screenshot_xml}#; s#@VERSION@#${version}#; s#@DATE@#${today}#" \
  packaging/io.github.huebloom.Huebloom.metainfo.xml > "$stage/usr/share/metainfo/io.github.huebloom.Huebloom.metainfo.xml"

# What Debian asks of every package: its copyright and a compressed changelog.
doc="$stage/usr/share/doc/huebloom"
mkdir -p "$doc"
cp packaging/copyright "$doc/copyright"
sed "s/@VERSION@/${version}/; s/@DATE@/$(date -u -R)/" packaging/changelog | gzip -9n > "$doc/changelog.gz"
mkdir -p "$stage/usr/share/man/man1"
sed "s/@VERSION@/${version}/" packaging/huebloom.1 | gzip -9n > "$stage/usr/share/man/man1/huebloom.1.gz"

# The control file, with the libraries the binary links worked out by dpkg-shlibdeps.
work="$out/shlibdeps"
rm -rf "$work" && mkdir -p "$work/debian"
printf 'Source: huebloom\n\nPackage: huebloom\nArchitecture: any\n' > "$work/debian/control"
depends="$(cd "$work" && dpkg-shlibdeps -O "$stage/usr/bin/huebloom" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')"
installed_size="$(du -sk "$stage" | cut -f1)"
mkdir -p "$stage/DEBIAN"
sed "s/@VERSION@/${version}/; s/@ARCH@/${arch}/; s/@DEPENDS@/${depends}/; s/@SIZE@/${installed_size}/" \
  packaging/control > "$stage/DEBIAN/control"
find "$stage" -type d -exec chmod 0755 {} +
find "$stage/usr/share" -type f -exec chmod 0644 {} +
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "make-deb: $deb"

# The checks; lintian's warnings are listed, only its errors fail.
desktop-file-validate "$stage/usr/share/applications/huebloom.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/io.github.huebloom.Huebloom.metainfo.xml"
lintian --tag-display-limit 0 "$deb" | tee "$out/lintian.txt" || true
if grep -q '^E:' "$out/lintian.txt"; then
  echo "make-deb: lintian reports errors" >&2
  exit 1
fi
echo "make-deb: desktop entry, AppStream metadata and lintian checked"
