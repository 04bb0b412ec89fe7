#!/usr/bin/env bash
# Builds the C libraries of the browser build from Debian's own source packages (the same versions the
# desktop build links), with Debian's emscripten, into one static sysroot. Nothing is downloaded but the
# source packages through apt; each library is built once and then reused (a stamp per library and
# version), so a second run takes a second. Needs the deb-src entry that `install-deps.sh --web` adds.
#
#   HUEBLOOM_WEB_DEPS   where sources, builds and the sysroot live (default ~/.cache/huebloom/web-deps);
#                       kept outside the work tree so that every clone on the machine shares one build.
#   JOBS                parallel compile jobs (default 6)
#   --cached            build nothing: exit 0 when every library is already built, else 3
set -euo pipefail
check_only=0
[ "${1:-}" = "--cached" ] && check_only=1

deps_dir="${HUEBLOOM_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/huebloom/web-deps}"
jobs="${JOBS:-6}"
sysroot="$deps_dir/sysroot"
src_dir="$deps_dir/src"
build_dir="$deps_dir/build"
stamp_dir="$deps_dir/stamps"
mkdir -p "$sysroot" "$src_dir" "$build_dir" "$stamp_dir"

# Every clone on the machine shares this folder, and a build wipes a library's tree before it
# configures it again: one build at a time holds the lock (a check for built libraries shares it, so
# that it never reads a half-installed sysroot). The lock goes with the process, however it ends.
exec 9>"$deps_dir/.lock"
lock_mode=-x
[ "$check_only" = 1 ] && lock_mode=-s
if ! flock -n "$lock_mode" 9; then
  echo "build-web-deps: another build holds $deps_dir; waiting for it" >&2
  flock "$lock_mode" 9
fi

command -v emcmake >/dev/null || { echo "build-web-deps: emscripten is missing; run scripts/install-deps.sh --web" >&2; exit 1; }
command -v dpkg-source >/dev/null || { echo "build-web-deps: dpkg-source is missing; run scripts/install-deps.sh --web" >&2; exit 1; }

# Debian's emscripten keeps its prebuilt system libraries in a frozen cache under /usr; everything
# emscripten would build or fetch for itself stays out of this build (no ports, no -sUSE_*).
export EMCC_SKIP_SANITY_CHECK=1
# emcc's JavaScript optimiser needs Debian's node-acorn, which a Node from another archive does not see.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
opt_flags="-O2"

log() { echo "build-web-deps: $*" >&2; }

# Unpacks source package $1 (with Debian's patches applied) and prints the folder it went to.
# The newest version of the suite is asked for first; the security archive carries no sources on
# some mirrors, so the release's own version is the fallback.
fetch_source() {
  local pkg="$1" dl="$src_dir/$1"
  if ! ls "$dl"/*.dsc >/dev/null 2>&1; then
    [ "$check_only" = 1 ] && exit 3
    mkdir -p "$dl"
    log "fetching the source package $pkg"
    (cd "$dl" && { apt-get source --download-only -qq "$pkg" >/dev/null 2>&1 ||
                   apt-get source --download-only -qq "$pkg/$suite" >/dev/null; }) ||
      { echo "build-web-deps: cannot fetch the source of $pkg; is the deb-src entry there (install-deps.sh --web)?" >&2; exit 1; }
  fi
  local dsc
  dsc="$(ls "$dl"/*.dsc | sort -V | tail -1)"
  local tree="$dl/tree-$(basename "$dsc" .dsc)"
  if [ ! -d "$tree" ]; then
    rm -rf "$tree.tmp"
    dpkg-source --no-check -x "$dsc" "$tree.tmp" >/dev/null
    mv "$tree.tmp" "$tree"
  fi
  echo "$tree"
}

# Builds a CMake project: name, source package, extra cache entries.
cmake_dep() {
  local name="$1" pkg="$2"; shift 2
  local tree; tree="$(fetch_source "$pkg")"
  # The stamp names the options too: changing them here rebuilds that library.
  local stamp="$stamp_dir/$name-$(basename "$tree")-$(echo "$opt_flags $*" | md5sum | cut -c1-8)"
  [ -f "$stamp" ] && return 0
  [ "$check_only" = 1 ] && exit 3
  log "building $name"
  rm -rf "$build_dir/$name"
  emcmake cmake -S "$tree" -B "$build_dir/$name" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sysroot" \
    -DCMAKE_PREFIX_PATH="$sysroot" -DCMAKE_FIND_ROOT_PATH="$sysroot" \
    -DCMAKE_C_FLAGS="$opt_flags" -DCMAKE_CXX_FLAGS="$opt_flags" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@" > "$build_dir/$name.log" 2>&1 ||
    { tail -30 "$build_dir/$name.log" >&2; exit 1; }
  { cmake --build "$build_dir/$name" -j "$jobs" && cmake --install "$build_dir/$name"; } >> "$build_dir/$name.log" 2>&1 ||
    { tail -30 "$build_dir/$name.log" >&2; exit 1; }
  touch "$stamp"
}

# Debian's patches touch configure.ac and Makefile.am only for its own packaging (reproducible
# builds, release flags); the shipped configure scripts are used as they are, never regenerated.
no_regen=(ACLOCAL=true AUTOMAKE=true AUTOCONF=true AUTOHEADER=true)

# Builds an autotools project in a copy of its tree (libmypaint's tarball ships a config.h of its
# own that would shadow the configured one in an out-of-tree build): name, source package, extra
# configure arguments.
configure_dep() {
  local name="$1" pkg="$2"; shift 2
  local tree; tree="$(fetch_source "$pkg")"
  local stamp="$stamp_dir/$name-$(basename "$tree")"
  [ -f "$stamp" ] && return 0
  [ "$check_only" = 1 ] && exit 3
  log "building $name"
  rm -rf "$build_dir/$name" && cp -a "$tree" "$build_dir/$name"
  # As Debian's own builds do, the host-type scripts are refreshed so that they know emscripten.
  find "$build_dir/$name" -name config.sub -exec cp /usr/share/misc/config.sub {} \;
  find "$build_dir/$name" -name config.guess -exec cp /usr/share/misc/config.guess {} \;
  rm -f "$build_dir/$name/config.h"
  (cd "$build_dir/$name" &&
    EM_PKG_CONFIG_PATH="$sysroot/lib/pkgconfig:$sysroot/share/pkgconfig" CFLAGS="$opt_flags" \
      CPPFLAGS="-I$sysroot/include" LDFLAGS="-L$sysroot/lib" \
      emconfigure ./configure --prefix="$sysroot" --host=wasm32-unknown-emscripten \
        --disable-shared --enable-static "$@" &&
    emmake make -j "$jobs" "${no_regen[@]}" && emmake make install "${no_regen[@]}") > "$build_dir/$name.log" 2>&1 ||
    { tail -30 "$build_dir/$name.log" >&2; exit 1; }
  touch "$stamp"
}

start=$(date +%s)

# zlib's CMake file names Windows resources that Debian's repacked source leaves out: its own
# configure script builds the static archive instead.
zlib_tree="$(fetch_source zlib)"
zlib_stamp="$stamp_dir/zlib-$(basename "$zlib_tree")"
if [ ! -f "$zlib_stamp" ]; then
  [ "$check_only" = 1 ] && exit 3
  log "building zlib"
  rm -rf "$build_dir/zlib" && cp -a "$zlib_tree" "$build_dir/zlib"
  (cd "$build_dir/zlib" && CFLAGS="$opt_flags" emconfigure ./configure --static --prefix="$sysroot" &&
    emmake make -j "$jobs" libz.a && emmake make install) > "$build_dir/zlib.log" 2>&1 ||
    { tail -30 "$build_dir/zlib.log" >&2; exit 1; }
  touch "$zlib_stamp"
fi
cmake_dep libpng libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY="$sysroot/lib/libz.a" -DZLIB_INCLUDE_DIR="$sysroot/include" -DM_LIBRARY=""
cmake_dep freetype freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
  -DZLIB_LIBRARY="$sysroot/lib/libz.a" -DZLIB_INCLUDE_DIR="$sysroot/include"
# libogg's CMake size checks fail under emscripten's toolchain file; autotools gets them right.
configure_dep ogg libogg
configure_dep vorbis libvorbis --disable-docs --disable-examples --disable-oggtest
# CMake's type-size probe reads the wrong file of an emscripten link; wasm32's sizes are given instead.
cmake_dep turbojpeg libjpeg-turbo -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 \
  -DWITH_SIMD=0 -DENABLE_SHARED=0 -DENABLE_STATIC=1 -DWITH_TURBOJPEG=1 \
  -DWITH_JAVA=0
cmake_dep sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
sdl_dir="-DSDL2_DIR=$sysroot/lib/cmake/SDL2"
cmake_dep sdl2_image libsdl2-image "$sdl_dir" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_XV=OFF -DPNG_PNG_INCLUDE_DIR="$sysroot/include" -DPNG_LIBRARY="$sysroot/lib/libpng16.a" \
  -DZLIB_LIBRARY="$sysroot/lib/libz.a" -DZLIB_INCLUDE_DIR="$sysroot/include"
cmake_dep sdl2_ttf libsdl2-ttf "$sdl_dir" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DFREETYPE_INCLUDE_DIRS="$sysroot/include/freetype2" -DFREETYPE_LIBRARY="$sysroot/lib/libfreetype.a"
cmake_dep sdl2_mixer libsdl2-mixer "$sdl_dir" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF
cmake_dep json-c json-c -DDISABLE_WERROR=ON -DBUILD_STATIC_LIBS=ON -DDISABLE_THREAD_LOCAL_STORAGE=ON

# libwebp's encoder and its animation (mux) library; no tools, no SIMD, and no threads (the browser
# build has none).
cmake_dep libwebp libwebp -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
  -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF \
  -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_LIBWEBPMUX=ON -DWEBP_ENABLE_SIMD=OFF -DWEBP_USE_THREAD=OFF

# giflib has a plain Makefile: only its static library is built, and installed by hand with its header.
giflib_tree="$(fetch_source giflib)"
giflib_stamp="$stamp_dir/giflib-$(basename "$giflib_tree")"
if [ ! -f "$giflib_stamp" ]; then
  [ "$check_only" = 1 ] && exit 3
  log "building giflib"
  rm -rf "$build_dir/giflib" && cp -a "$giflib_tree" "$build_dir/giflib"
  (cd "$build_dir/giflib" &&
    emmake make -j "$jobs" CC=emcc AR=emar CFLAGS="-std=gnu99 -Wall $opt_flags" libgif.a &&
    install -m 644 libgif.a "$sysroot/lib/" && install -m 644 gif_lib.h "$sysroot/include/") > "$build_dir/giflib.log" 2>&1 ||
    { tail -30 "$build_dir/giflib.log" >&2; exit 1; }
  touch "$giflib_stamp"
fi

# libmypaint's optional GLib, GEGL, OpenMP and translations stay off.
configure_dep libmypaint libmypaint --disable-introspection --disable-openmp --disable-i18n \
  --disable-gegl --without-glib

[ "$check_only" = 1 ] && exit 0

# nlohmann/json and GLM are header-only: the desktop packages' headers serve the browser build too.
for header_dir in nlohmann glm; do
  [ -d "/usr/include/$header_dir" ] || { echo "build-web-deps: /usr/include/$header_dir is missing; run scripts/install-deps.sh" >&2; exit 1; }
  rm -rf "$sysroot/include/$header_dir" && cp -a "/usr/include/$header_dir" "$sysroot/include/"
done

log "done in $(( $(date +%s) - start )) s; sysroot $sysroot"
