#!/usr/bin/env bash
# Builds the children's build (-DHUEBLOOM_KIDS=ON, in build-kids/) and checks what it promises: the
# binary holds no service address (only ".invalid" placeholders and the store page a grown-up may
# open), and walking all four modes makes no network connection, not even with the configuration
# address set in the environment (strace watches every connect, sendto and sendmsg).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
out="$root/build-kids"
cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHUEBLOOM_KIDS=ON -DHUEBLOOM_DEV_SCENES=OFF -DHUEBLOOM_BUILD_TESTS=OFF >/dev/null
cmake --build "$out" -j "${JOBS:-$(nproc)}" --target huebloom >/dev/null
app="$out/huebloom"

# No address of a service in the binary.
store="$(sed -n 's/.*kStoreAddress = "\(https:\/\/[^/"]*\).*/\1/p' src/platform/services/buildconfig.h)"
addresses="$(strings -a "$app" | grep -oE 'https?://[A-Za-z0-9._-]+' | sort -u || true)"
bad="$(echo "$addresses" | grep -vE '\.invalid$' | grep -vxF "$store" | grep -v '^$' || true)"
if [ -n "$bad" ]; then
  echo "test-kids: the children's build holds service addresses:" >&2
  echo "$bad" >&2
  exit 1
fi

# No connection while every mode is walked.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for script in shell_walk bucket_walk pixel_walk splash_walk brush_walk; do
  (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
    HUEBLOOM_CONFIG_URL=https://127.0.0.1:9/config HUEBLOOM_CONFIG_TEST_URL=https://127.0.0.1:9/config \
    strace -f -qq -e trace=connect,sendto,sendmsg -o "$work/$script.trace" \
    "$app" --headless --fixed-dt 0.0166667 --data-dir "$work/data-$script" --log-level error \
    --script "$root/tests/e2e/$script.script" >"$work/$script.log" 2>&1) || {
      echo "test-kids: $script failed in the children's build:" >&2; tail -20 "$work/$script.log" >&2; exit 1; }
  if grep -E 'AF_INET|AF_INET6|sin_port|sin6_port' "$work/$script.trace" >/dev/null; then
    echo "test-kids: $script connected to the network:" >&2
    grep -E 'AF_INET|AF_INET6' "$work/$script.trace" | head >&2
    exit 1
  fi
done
echo "test-kids: no service address in the binary; five walks, no network connection"
