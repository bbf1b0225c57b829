#!/usr/bin/env bash
# What the byte pairs, the map and the comparison of two files cost, whole
# process, on 1 GiB files of random bytes and of text in the page cache,
# on all usable cores: --pairs --csv and --map OUT against --csv, and
# --compare of the two files against the two --csv runs added. Each
# figure is the median of ROUNDS runs taken in turns, so that a change in
# the machine's load hits every command alike, in wall seconds and in
# processor seconds (user and system). Then the peak resident size of
# --pairs on one 1 GiB file and on 300 files of 1 MiB of random bytes.
set -euo pipefail
build=${1:-build}
tallox=$(realpath "$build/tallox")
rounds=${ROUNDS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=1073741824

. "$(dirname "$0")/common.sh"

commands=(csv pairs map)
run_named() {
  case $1 in
    csv) wall_and_cpu "$tallox" --csv "$2" ;;
    pairs) wall_and_cpu "$tallox" --pairs --csv "$2" ;;
    map) wall_and_cpu "$tallox" --map "$work/map.png" "$2" ;;
  esac
}

# Fills the associative arrays named $1 (wall) and $2 (processor) with
# the median seconds of each command named after $3, ROUNDS runs taken in
# turns on the file $3.
medians_of_both() {
  local -n walls=$1 cpus=$2
  local data=$3 name wall cpu
  shift 3
  local -A wall_runs=() cpu_runs=()
  for _ in $(seq "$rounds"); do
    for name in "$@"; do
      read -r wall cpu < <(run_named "$name" "$data")
      wall_runs[$name]+="$wall "
      cpu_runs[$name]+="$cpu "
    done
  done
  for name in "$@"; do
    walls[$name]=$(echo "${wall_runs[$name]}" | median)
    cpus[$name]=$(echo "${cpu_runs[$name]}" | median)
  done
}

echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(nproc --all) cores, $(nproc) usable"
echo "Load: $(uptime | sed 's/.*load/load/')"
echo "1 GiB files in the page cache, all usable cores, median of $rounds runs taken in turns, wall (processor) seconds"
echo "targets: pairs/csv <= 1.5, map/csv <= 1.5, compare <= csv random + csv text, peak of --pairs <= 32768 KiB"
printf '\n%-7s %15s %15s %15s | %17s %17s | %s\n' kind csv pairs map "pairs/csv" "map/csv" "peak KiB csv/pairs"
for kind in random text; do
  make_data "$work/$kind" $kind
  cat "$work/$kind" >/dev/null
  declare -A w=() c=()
  medians_of_both w c "$work/$kind" "${commands[@]}"
  printf '%-7s %7.3f (%5.2f) %7.3f (%5.2f) %7.3f (%5.2f) | %7.2f (%7.2f) %7.2f (%7.2f) | %s/%s\n' "$kind" \
    "${w[csv]}" "${c[csv]}" "${w[pairs]}" "${c[pairs]}" "${w[map]}" "${c[map]}" \
    "$(ratio "${w[pairs]}" "${w[csv]}")" "$(ratio "${c[pairs]}" "${c[csv]}")" \
    "$(ratio "${w[map]}" "${w[csv]}")" "$(ratio "${c[map]}" "${c[csv]}")" \
    "$(peak_kib "$tallox" --csv "$work/$kind")" "$(peak_kib "$tallox" --pairs --csv "$work/$kind")"
  unset w c
done

# The comparison against the two counts it needs, in turns with them.
run_named() {
  case $1 in
    compare) wall_and_cpu "$tallox" --compare "$work/random" "$work/text" ;;
    csv-random) wall_and_cpu "$tallox" --csv "$work/random" ;;
    csv-text) wall_and_cpu "$tallox" --csv "$work/text" ;;
  esac
}
declare -A w=() c=()
medians_of_both w c - compare csv-random csv-text
sum_wall=$(echo "${w[csv-random]} + ${w[csv-text]}" | bc -l)
sum_cpu=$(echo "${c[csv-random]} + ${c[csv-text]}" | bc -l)
printf '\n--compare random text: %.3f s (%.2f), the two --csv: %.3f s (%.2f), ratio %.2f (%.2f)\n' \
  "${w[compare]}" "${c[compare]}" "$sum_wall" "$sum_cpu" "$(ratio "${w[compare]}" "$sum_wall")" \
  "$(ratio "${c[compare]}" "$sum_cpu")"
rm -f "$work/random" "$work/text"

# Many files, each with a full table of pairs (about 1.1 MB of rows).
mkdir "$work/many"
for i in $(seq 300); do head -c 1048576 /dev/urandom >"$work/many/$i"; done
printf '300 files of 1 MiB: peak KiB --csv -r %s, --pairs --csv -r %s\n' \
  "$(peak_kib "$tallox" --csv -r "$work/many")" "$(peak_kib "$tallox" --pairs --csv -r "$work/many")"
