#!/usr/bin/env bash
# What the figures beyond the counts cost, whole process, on 1 GiB files in
# the page cache of four kinds of data: --stats and --blocks against --csv
# on all usable cores, --stats against --csv on one core (taskset -c 0),
# --stats against Debian's ent (timed on the first 256 MiB and scaled by
# 4, as it reads a byte at a time), and the peak resident size of each
# output. Each figure is the median of ROUNDS runs taken in turns, so that
# a change in the machine's load hits every command alike.
set -euo pipefail
build=${1:-build}
tallox=$(realpath "$build/tallox")
rounds=${ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=1073741824
ent_size=268435456

# $size bytes of one kind of data into $1 (the kinds of bench/compare.sh).
make_data() {
  case $2 in
    random) head -c $size /dev/urandom >"$1" ;;
    text) head -c $size <(yes 'It was the best of times, it was the worst of times, it was the age of wisdom.') >"$1" ;;
    zeros) head -c $size /dev/zero >"$1" ;;
    skewed) # 95 % the byte 'e', 5 % uniformly random bytes: 64 MiB of it, 16 times
      python3 - "$1.part" <<'PY'
import os, sys
chunk = 1 << 24
keep = bytes(255 if b < 13 else 0 for b in range(256))
fill = int.from_bytes(b'e' * chunk, 'little')
with open(sys.argv[1], 'wb') as out:
    for _ in range(4):
        mask = int.from_bytes(os.urandom(chunk).translate(keep), 'little')
        noise = int.from_bytes(os.urandom(chunk), 'little')
        out.write(((noise & mask) | (fill & ~mask)).to_bytes(chunk, 'little'))
PY
      for _ in $(seq 16); do cat "$1.part"; done >"$1"
      rm "$1.part"
      ;;
  esac
}

seconds_of() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 </dev/null || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
median() { tr ' ' '\n' | grep . | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ratio() { echo "$1 / $2" | bc -l; }
peak_kib() {
  /usr/bin/time -o "$work/peak" -f %M "$@" </dev/null >/dev/null 2>&1 || true
  cat "$work/peak"
}

commands=(csv stats blocks csv-1core stats-1core)
run_named() {
  case $1 in
    csv) seconds_of "$tallox" --csv "$2" ;;
    stats) seconds_of "$tallox" --stats "$2" ;;
    blocks) seconds_of "$tallox" --blocks "$2" ;;
    csv-1core) seconds_of taskset -c 0 "$tallox" --csv "$2" ;;
    stats-1core) seconds_of taskset -c 0 "$tallox" --stats "$2" ;;
  esac
}

echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(nproc --all) cores, $(nproc) usable"
echo "Load: $(uptime | sed 's/.*load/load/')"
echo "1 GiB files in the page cache, whole process, median of $rounds runs taken in turns; ent on 256 MiB, times 4"
echo "targets: stats/csv <= 1.3, blocks/csv <= 1.3, 1-core stats/csv <= 2, ent/stats >= 50, peak <= 16384 KiB"
printf '\n%-7s %7s %7s %7s %7s %7s | %10s %11s %12s %8s | %s\n' kind csv stats blocks csv-1c stats-1c \
  stats/csv blocks/csv 1c:stats/csv ent/stats "peak KiB csv/stats/json/blocks"
for kind in random text skewed zeros; do
  data="$work/$kind"
  make_data "$data" $kind
  cat "$data" >/dev/null
  declare -A runs=()
  for _ in $(seq "$rounds"); do
    for name in "${commands[@]}"; do runs[$name]+="$(run_named "$name" "$data") "; done
  done
  declare -A m=()
  for name in "${commands[@]}"; do m[$name]=$(echo "${runs[$name]}" | median); done
  ent_ratio=-
  if command -v ent >/dev/null; then
    head -c $ent_size "$data" >"$data.part"
    ent_seconds=$(echo "$(seconds_of ent "$data.part") * $size / $ent_size" | bc -l)
    rm "$data.part"
    ent_ratio=$(printf '%.0f' "$(ratio "$ent_seconds" "${m[stats]}")")
  fi
  peaks="$(peak_kib "$tallox" --csv "$data")/$(peak_kib "$tallox" --stats "$data")"
  peaks+="/$(peak_kib "$tallox" --json "$data")/$(peak_kib "$tallox" --blocks "$data")"
  printf '%-7s %7.3f %7.3f %7.3f %7.3f %7.3f | %10.2f %11.2f %12.2f %8s | %s\n' "$kind" "${m[csv]}" "${m[stats]}" \
    "${m[blocks]}" "${m[csv-1core]}" "${m[stats-1core]}" "$(ratio "${m[stats]}" "${m[csv]}")" \
    "$(ratio "${m[blocks]}" "${m[csv]}")" "$(ratio "${m[stats-1core]}" "${m[csv-1core]}")" "$ent_ratio" "$peaks"
  unset runs m
  rm -f "$data"
done
