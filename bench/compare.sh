#!/usr/bin/env bash
# Whole-process comparison on 1 GiB files in the page cache, for four kinds
# of data: the read limit (cat), the plain loop, and tallox headless on 1,
# 2, 4 and 8 cores (taskset -c 0-K) and on all usable ones, each beside
# the copy limit on those cores: a reader that only preads the file as the
# engine does, with the engine's threads; on one core and on all, also
# beside the same reads counted by the four-table reference loop. On all
# cores, the limit is the larger of the copy limit and the count limit
# (one core's time over the threads). Each figure is the median of
# ROUNDS runs, taken in turns so that a change in the machine's load hits
# every command alike. Then, as root, cat and tallox
# reading the file from the disk (the page cache dropped before each run);
# for anyone, cat and tallox on one core and all on a fresh sparse file;
# tallox's peak resident size for a 1 MiB and a 1 GiB file; and its time to
# the first screen of a small file beside cat's.
set -euo pipefail
build=${1:-build}
tallox=$(realpath "$build/tallox")
plain=$(realpath "$build/bench/plain_count")
pread_only=$(realpath "$build/bench/pread_only")
rounds=${ROUNDS:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=1073741824

. "$(dirname "$0")/common.sh"

usable=$(nproc)
names=(cat plain)
for cores in 1 2 4 8; do [ "$cores" -lt "$usable" ] && names+=("pread-${cores}core" "tallox-${cores}core"); done
[ "$usable" -gt 1 ] && names+=(four-1core)
names+=(pread-all four-all tallox-all)
# A command of $1's name on $2, on the cores the name says.
run_named() {
  local program
  case $1 in
    cat) seconds_of cat "$2"; return ;;
    plain) seconds_of "$plain" "$2"; return ;;
    pread-*) program=("$pread_only") ;;
    four-*) program=("$pread_only" --four-tables) ;;
    tallox-*) program=("$tallox") ;;
  esac
  case $1 in
    *-all) seconds_of "${program[@]}" "$2" ;;
    *core) local cores=${1#*-}; seconds_of taskset -c "0-$((${cores%core} - 1))" "${program[@]}" "$2" ;;
  esac
}

echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(nproc --all) cores, $(nproc) usable"
echo "Load: $(uptime | sed 's/.*load/load/')"
echo "1 GiB files in the page cache, whole process, median of $rounds runs taken in turns;"
echo "×pread: to the pread-only reader on the same cores, with the engine's threads;"
echo "×four: to the same reads counted by the four-table loop; ×limit: to max(pread-all, 1 core ÷ threads)"
for kind in random text skewed zeros; do
  data="$work/$kind"
  make_data "$data" $kind
  cat "$data" >/dev/null
  threads=$("$pread_only" "$data" | cut -d' ' -f1)
  [ $kind = random ] && echo "The engine's threads for 1 GiB on all cores: $threads"
  declare -A median_of=()
  medians_in_turns median_of "$data" "${names[@]}"
  echo
  one_core=${median_of[tallox-1core]:-${median_of[tallox-all]}}
  limit=$(echo "c = ${median_of[pread-all]}; n = $one_core / $threads; if (n > c) n else c" | bc -l)
  printf '%-8s %-13s %8s %8s %8s %8s %8s %8s %8s %8s\n' "$kind" "" seconds GB/s "×cat" "×plain" "×1core" "×pread" \
    "×four" "×limit"
  for name in "${names[@]}"; do
    s=${median_of[$name]}
    copy_limit="" to_four="" to_limit=""
    [[ $name == tallox-* ]] && copy_limit=$(printf '%8.2f' "$(ratio "$s" "${median_of[pread-${name#tallox-}]}")")
    [[ $name == tallox-* && -n ${median_of[four-${name#tallox-}]:-} ]] &&
      to_four=$(printf '%8.2f' "$(ratio "$s" "${median_of[four-${name#tallox-}]}")")
    [[ $name == tallox-all ]] && to_limit=$(printf '%8.2f' "$(ratio "$s" "$limit")")
    printf '%-8s %-13s %8.3f %8.2f %8.2f %8.2f %8.2f %8s %8s %8s\n' "" "$name" "$s" \
      "$(echo "$size / $s / 1000000000" | bc -l)" "$(ratio "$s" "${median_of[cat]}")" "$(ratio "$s" "${median_of[plain]}")" \
      "$(ratio "$s" "$one_core")" "$copy_limit" "$to_four" "$to_limit"
  done
  unset runs median_of
  if [ $kind = random ]; then
    head -c 1048576 "$data" >"$work/small-1MiB"
    mv "$data" "$work/large-1GiB"
  else
    rm "$data"
  fi
done

# From the disk: the page cache dropped before every run (root only).
if [ -w /proc/sys/vm/drop_caches ]; then
  cold_runs() {
    for _ in $(seq 3); do
      sync
      echo 1 >/proc/sys/vm/drop_caches
      seconds_of "$@"
    done | tr '\n' ' ' | median
  }
  cold_cat=$(cold_runs cat "$work/large-1GiB")
  cold_tallox=$(cold_runs "$tallox" "$work/large-1GiB")
  echo
  printf 'random, 1 GiB from the disk (median of 3): cat %.3f s, tallox %.3f s = %.2f × cat\n' \
    "$cold_cat" "$cold_tallox" "$(ratio "$cold_tallox" "$cold_cat")"
  cat "$work/large-1GiB" >/dev/null
fi

# Data not yet in the page cache, for anyone: each run on a new sparse
# file of 4 GiB, whose pages none has read, so that only the page cache's
# own work remains; wall and system seconds, medians of ROUNDS runs taken
# in turns.
fresh_sparse_runs() {
  local -n walls=$1 systems=$2
  local name times
  for _ in $(seq "$rounds"); do
    for name in cat tallox-1core tallox-all; do
      rm -f "$work/sparse"
      truncate -s 4G "$work/sparse"
      case $name in
        cat) times=$( { /usr/bin/time -f '%e %S' cat "$work/sparse" >/dev/null; } 2>&1 | tail -1) ;;
        tallox-1core) times=$( { /usr/bin/time -f '%e %S' taskset -c 0 "$tallox" "$work/sparse" </dev/null >/dev/null; } 2>&1 | tail -1) ;;
        tallox-all) times=$( { /usr/bin/time -f '%e %S' "$tallox" "$work/sparse" </dev/null >/dev/null; } 2>&1 | tail -1) ;;
      esac
      walls[$name]+="${times% *} "
      systems[$name]+="${times#* } "
    done
  done
  rm -f "$work/sparse"
}
declare -A sparse_wall=() sparse_system=()
fresh_sparse_runs sparse_wall sparse_system
echo
echo "First read of a fresh 4 GiB sparse file (median of $rounds runs taken in turns):"
cat_wall=$(echo "${sparse_wall[cat]}" | median)
cat_system=$(echo "${sparse_system[cat]}" | median)
for name in cat tallox-1core tallox-all; do
  wall=$(echo "${sparse_wall[$name]}" | median)
  system=$(echo "${sparse_system[$name]}" | median)
  printf '  %-13s wall %6.2f s (%5.2f × cat)  system %6.2f s (%5.2f × cat)\n' "$name" "$wall" \
    "$(ratio "$wall" "$cat_wall")" "$system" "$(ratio "$system" "$(echo "$cat_system" | awk '{print ($1 > 0.01 ? $1 : 0.01)}')")"
done

echo
for file in small-1MiB large-1GiB; do
  rss=$( { /usr/bin/time -f %M "$tallox" "$work/$file" </dev/null >/dev/null; } 2>&1 | tail -1)
  echo "tallox peak resident size, $file: ${rss} KiB"
done

# Start to the first screen: a headless run of a small file ends at its
# first key wait (standard input is empty), so the whole run is that time.
echo 'A small file to count.' >"$work/small.txt"
batch=50
per_run_ms() {
  local start end
  start=$(date +%s.%N)
  for _ in $(seq $batch); do "$@" >/dev/null 2>&1 </dev/null || true; done
  end=$(date +%s.%N)
  echo "($end - $start) * 1000 / $batch" | bc -l
}
cat_ms="" tallox_ms=""
for _ in $(seq "$rounds"); do
  cat_ms+="$(per_run_ms cat "$work/small.txt") "
  tallox_ms+="$(per_run_ms "$tallox" "$work/small.txt") "
done
printf 'first screen of a small file: tallox %.2f ms, cat %.2f ms (median of %d batches of %d runs)\n' \
  "$(echo "$tallox_ms" | median)" "$(echo "$cat_ms" | median)" "$rounds" $batch
echo "Load at the end: $(uptime | sed 's/.*load/load/')"
