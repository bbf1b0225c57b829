#!/usr/bin/env bash
# What the figures beyond the counts cost, whole process, on 1 GiB files in
# the page cache of four kinds of data: --stats, --blocks (of the default
# size, of 4 KiB and of 256 bytes) and --blocks --edges against --csv on
# all usable cores, --stats against --csv on one core (taskset -c 0),
# --stats against Debian's ent (timed on the first 256 MiB and scaled by
# 4, as it reads a byte at a time), and the peak resident size of each
# output, also for a sparse 4 GiB file. Each figure is the median of
# ROUNDS runs taken in turns, so that a change in the machine's load hits
# every command alike.
set -euo pipefail
build=${1:-build}
tallox=$(realpath "$build/tallox")
rounds=${ROUNDS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=1073741824
ent_size=268435456

. "$(dirname "$0")/common.sh"

commands=(csv stats blocks blocks-4k blocks-256 edges csv-1core stats-1core)
run_named() {
  case $1 in
    csv) seconds_of "$tallox" --csv "$2" ;;
    stats) seconds_of "$tallox" --stats "$2" ;;
    blocks) seconds_of "$tallox" --blocks "$2" ;;
    blocks-4k) seconds_of "$tallox" --blocks=4K "$2" ;;
    blocks-256) seconds_of "$tallox" --blocks=256 "$2" ;;
    edges) seconds_of "$tallox" --blocks --edges "$2" ;;
    csv-1core) seconds_of taskset -c 0 "$tallox" --csv "$2" ;;
    stats-1core) seconds_of taskset -c 0 "$tallox" --stats "$2" ;;
  esac
}

echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(nproc --all) cores, $(nproc) usable"
echo "Load: $(uptime | sed 's/.*load/load/')"
echo "1 GiB files in the page cache, whole process, median of $rounds runs taken in turns; ent on 256 MiB, times 4"
echo "targets: stats/csv <= 1.3, blocks/csv <= 1.3, 4K/csv <= 1.5, 256/csv <= 4 (random, text), edges/csv <= 1.3,"
echo "  1-core stats/csv <= 2, ent/stats >= 50, peak <= 16384 KiB"
printf '\n%-7s %7s %7s %7s %7s %7s %7s %7s %7s | %10s %11s %7s %8s %10s %12s %8s | %s\n' kind csv stats blocks \
  4K 256 edges csv-1c stats-1c stats/csv blocks/csv 4K/csv 256/csv edges/csv 1c:stats/csv ent/stats \
  "peak KiB csv/stats/json/blocks/4K/256"
for kind in random text skewed zeros; do
  data="$work/$kind"
  make_data "$data" $kind
  cat "$data" >/dev/null
  declare -A m=()
  medians_in_turns m "$data" "${commands[@]}"
  ent_ratio=-
  if command -v ent >/dev/null; then
    head -c $ent_size "$data" >"$data.part"
    ent_seconds=$(echo "$(seconds_of ent "$data.part") * $size / $ent_size" | bc -l)
    rm "$data.part"
    ent_ratio=$(printf '%.0f' "$(ratio "$ent_seconds" "${m[stats]}")")
  fi
  peaks="$(peak_kib "$tallox" --csv "$data")/$(peak_kib "$tallox" --stats "$data")"
  peaks+="/$(peak_kib "$tallox" --json "$data")/$(peak_kib "$tallox" --blocks "$data")"
  peaks+="/$(peak_kib "$tallox" --blocks=4K "$data")/$(peak_kib "$tallox" --blocks=256 "$data")"
  printf '%-7s %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f %7.3f | %10.2f %11.2f %7.2f %8.2f %10.2f %12.2f %8s | %s\n' \
    "$kind" "${m[csv]}" "${m[stats]}" "${m[blocks]}" "${m[blocks-4k]}" "${m[blocks-256]}" "${m[edges]}" \
    "${m[csv-1core]}" "${m[stats-1core]}" "$(ratio "${m[stats]}" "${m[csv]}")" "$(ratio "${m[blocks]}" "${m[csv]}")" \
    "$(ratio "${m[blocks-4k]}" "${m[csv]}")" "$(ratio "${m[blocks-256]}" "${m[csv]}")" \
    "$(ratio "${m[edges]}" "${m[csv]}")" "$(ratio "${m[stats-1core]}" "${m[csv-1core]}")" "$ent_ratio" "$peaks"
  unset runs m
  rm -f "$data"
done
# Memory must stay flat for any size: the same peaks for 4 GiB, of holes
# (read as zeros, with no page cache to fill).
truncate -s 4G "$work/sparse"
sparse_peaks="$(peak_kib "$tallox" --csv "$work/sparse")/$(peak_kib "$tallox" --stats "$work/sparse")"
sparse_peaks+="/$(peak_kib "$tallox" --json "$work/sparse")/$(peak_kib "$tallox" --blocks "$work/sparse")"
sparse_peaks+="/$(peak_kib "$tallox" --blocks=4K "$work/sparse")/$(peak_kib "$tallox" --blocks=256 "$work/sparse")"
printf '%-7s %133s | %s\n' sparse "4 GiB of holes, peaks only" "$sparse_peaks"
