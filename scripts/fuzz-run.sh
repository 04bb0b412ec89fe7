#!/usr/bin/env bash
# Runs every fuzz target of a build folder, side by side, for a number of seconds each, from its seed corpus
# fuzz/corpus/<name without "fuzz_">. Inputs the fuzzer finds go to a scratch folder, so the seeds
# in the tree stay as committed. The first finding (crash, leak, sanitizer report, slow input) fails
# the run and leaves the input beside the log in the scratch folder.
set -euo pipefail
build="${1:-build-fuzz}"
seconds="${2:-30}"
cd "$(dirname "$0")/.."
scratch="$(mktemp -d "${TMPDIR:-/tmp}/huebloom-fuzz-XXXXXX")"
status=0
# The targets run side by side: each is bounded by its own time, so the whole run takes about as
# long as one target, whatever the number of cores.
pids=()
names=()
for target in "$build"/fuzz_*; do
  [ -x "$target" ] || continue
  name="$(basename "$target")"
  seeds="fuzz/corpus/${name#fuzz_}"
  mkdir -p "$scratch/$name"
  args=("$scratch/$name")
  [ -d "$seeds" ] && args+=("$seeds")
  echo "== $name: ${seconds}s from ${seeds}"
  "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$scratch/$name-" "${args[@]}" > "$scratch/$name.log" 2>&1 &
  pids+=("$!")
  names+=("$name")
done
for i in "${!pids[@]}"; do
  name="${names[$i]}"
  if ! wait "${pids[$i]}"; then
    echo "!! $name found a problem; see $scratch/$name.log"
    tail -n 40 "$scratch/$name.log"
    status=1
  else
    echo "== $name"
    grep -E "stat::number_of_executed_units|cov:" "$scratch/$name.log" | tail -n 2 | sed 's/^/   /'
  fi
done
[ "$status" -eq 0 ] && rm -rf "$scratch"
exit "$status"
