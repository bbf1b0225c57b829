#!/usr/bin/env bash
# Whole-process comparison on a 1 GiB file in the page cache: the read
# limit, the plain loop, numpy (when installed) and tallox headless, each
# the median of 5 runs after a warm-up; then tallox's peak resident size.
set -euo pipefail
build=${1:-build}
tallox=$build/tallox
plain=$build/plain_count
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

kind=${BENCH_DATA:-random}
if [ "$kind" = text ]; then
  head -c 1073741824 <(yes 'It was the best of times, it was the worst of times, it was the age of wisdom.') >"$work/data"
else
  head -c 1073741824 /dev/urandom >"$work/data"
fi
head -c 1048576 /dev/urandom >"$work/small"
size=$(stat -c %s "$work/data")

# Median wall time of 5 runs of a command, after one warm-up run.
median() {
  "$@" >/dev/null 2>&1 </dev/null || true
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 </dev/null || true
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
  done | sort -n | sed -n 3p
}

declare -A seconds
seconds[cat]=$(median cat "$work/data")
seconds[plain]=$(median "$plain" "$work/data")
if python3 -c 'import numpy' 2>/dev/null; then
  cat >"$work/bincount.py" <<'PY'
import sys, numpy
counts = numpy.zeros(256, dtype=numpy.int64)
with open(sys.argv[1], 'rb') as f:
    while block := f.read(16384):
        counts += numpy.bincount(numpy.frombuffer(block, dtype=numpy.uint8), minlength=256)
PY
  seconds[numpy]=$(median python3 "$work/bincount.py" "$work/data")
fi
seconds[tallox]=$(median "$tallox" "$work/data")

echo "1 GiB of $kind data, page cache, median of 5 (machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(nproc) cores)"
printf '%-10s %8s %8s %14s\n' "" seconds "GB/s" "time/tallox"
for name in cat plain numpy tallox; do
  [ -n "${seconds[$name]:-}" ] || continue
  s=${seconds[$name]}
  printf '%-10s %8.3f %8.2f %14.2f\n' "$name" "$s" "$(echo "$size / $s / 1000000000" | bc -l)" \
    "$(echo "$s / ${seconds[tallox]}" | bc -l)"
done
for file in small data; do
  rss=$( { /usr/bin/time -f %M "$tallox" "$work/$file" </dev/null >/dev/null; } 2>&1 | tail -1)
  echo "tallox peak resident size, $(stat -c %s "$work/$file") bytes: ${rss} KiB"
done
