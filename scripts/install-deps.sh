#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test, and nothing that is already
# there. Safe to run again: it asks apt only when something is missing.
set -euo pipefail
# --web: also what the browser build needs (see the end of this file).
# --package: also what `make deb` needs to build and check the Debian package.
web=0
package=0
[ "${1:-}" = "--web" ] && web=1
[ "${1:-}" = "--package" ] && package=1

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libturbojpeg0-dev libjpeg62-turbo-dev libcurl4-openssl-dev nlohmann-json3-dev libglm-dev
  libpng-dev libwebp-dev libgif-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  webp python3-pil
  clang-14 libclang-rt-14-dev clang-format-14
  # Measurement: timing and tracing, and an X server in memory with Mesa's software GL, where the
  # benchmarks run the window's GPU renderers (bench/bench_screens.cpp, HUEBLOOM_BENCH_RENDERER).
  hyperfine strace xvfb xauth libgl1-mesa-dri
  fonts-comfortaa
  libmypaint-dev mypaint-brushes libgomp1
  # OpenMP for clang's builds (fuzzers): the brush canvas sizes libmypaint's OpenMP team.
  libomp-14-dev
)

# The browser build: Debian's emscripten, chromium for its test, and the tools that unpack and
# configure Debian's source packages of the libraries (scripts/build-web-deps.sh).
if [ "$web" = 1 ]; then
  packages+=(emscripten chromium dpkg-dev autotools-dev ninja-build)
fi

if [ "$package" = 1 ]; then
  packages+=(dpkg-dev lintian desktop-file-utils appstream netpbm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ] && { [ ${#missing[@]} -gt 0 ] || [ "$web" = 1 ]; }; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# Another apt (an unattended upgrade, a second clone's install) may hold its locks for a while: wait
# for them instead of failing at once.
apt_get=("${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600)
# That option covers dpkg's lock only; `apt-get update` gives up at once on the lists lock, so it is
# asked again while another apt holds that one, for as long.
apt_update() {
  local out waited=0
  while ! out="$("${apt_get[@]}" update -qq "$@" 2>&1)"; do
    if ! grep -q "Could not get lock" <<<"$out" || [ "$waited" -ge 600 ]; then
      echo "$out" >&2
      return 1
    fi
    [ "$waited" = 0 ] && echo "install-deps: another apt holds the package lists; waiting for it" >&2
    sleep 5
    waited=$((waited + 5))
  done
  [ -z "$out" ] || echo "$out"
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  apt_update
  "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$web" = 1 ]; then
  # apt-get source needs a deb-src entry for the suite the machine runs; one is added beside the
  # existing lists, once.
  src_list=/etc/apt/sources.list.d/huebloom-web-src.sources
  if [ ! -f "$src_list" ]; then
    suite="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
    echo "install-deps: adding the deb-src entry $src_list (Debian $suite, main) for the browser build's library sources"
    printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: $suite $suite-updates" \
      "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" "" \
      "Types: deb-src" "URIs: http://deb.debian.org/debian-security" "Suites: $suite-security" \
      "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
      "${sudo_cmd[@]}" tee "$src_list" >/dev/null
    apt_update
  fi
  # The browser test's DevTools driver, from npm, pinned in web/package.json.
  if [ ! -d "$(dirname "$0")/../web/node_modules/puppeteer-core" ]; then
    echo "install-deps: installing the browser test's npm packages into web/node_modules"
    (cd "$(dirname "$0")/../web" && npm install --no-audit --no-fund --loglevel=error)
  fi
fi
