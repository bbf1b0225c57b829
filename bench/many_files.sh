#!/usr/bin/env bash
# Many files in one run, whole process, everything in the page cache:
# 10,000 files of 1-64 KiB counted by `tallox --csv -r` beside
# `find | xargs cat` (the read limit), beside ripgrep reading every byte
# of the same files (a pattern that never matches) and beside a shell loop
# of one `tallox --csv` per file; the same tree with a 1 GiB file in it beside the
# two parts counted apart; 20,000 tiny files (1-4 KiB) on all processors
# beside one, and ripgrep on one, where handing files between threads
# costs the most; and the
# peak resident size for 20,000 and 100,000 files, which should be flat.
# Each time is the median of ROUNDS runs taken in turns, so that a change
# in the machine's load hits every command alike.
set -euo pipefail
build=${1:-build}
tallox=$(realpath "$build/tallox")
rounds=${ROUNDS:-5}
loop_rounds=${LOOP_ROUNDS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# $2 files of $3-$4 bytes under $1, 100 to a directory, sizes and bytes
# drawn from a fixed seed.
make_tree() {
  python3 - "$@" <<'PY'
import os, random, sys
root, count, low, high = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
random.seed(27)
pool = os.urandom(high)
for i in range(count):
    directory = os.path.join(root, f"d{i // 100:04d}")
    if i % 100 == 0:
        os.makedirs(directory, exist_ok=True)
    size = random.randint(low, high)
    start = random.randrange(high - size + 1)
    with open(os.path.join(directory, f"f{i:06d}.bin"), "wb") as f:
        f.write(pool[start:start + size])
PY
}

. "$(dirname "$0")/common.sh"

tree=$work/tree
make_tree "$tree" 10000 1024 65536
big=$work/big/1GiB.bin
mkdir -p "$work/big"
head -c 1073741824 /dev/urandom >"$big"
tiny=$work/tiny
make_tree "$tiny" 20000 1024 4096
one_processor=$(python3 -c 'import os; print(min(os.sched_getaffinity(0)))')
cat_tree() { find "$tree" -type f -print0 | xargs -0 cat >/dev/null; }
loop_tree() { find "$tree" -type f | sort | while read -r f; do "$tallox" --csv "$f"; done >/dev/null; }
tree_run() { "$tallox" --csv -r "$tree"; }
big_run() { "$tallox" --csv "$big"; }
both_run() { "$tallox" --csv -r "$tree" "$big"; }
tiny_all() { "$tallox" --csv -r "$tiny"; }
tiny_one() { taskset -c "$one_processor" "$tallox" --csv -r "$tiny"; }
# Every file read to its end: no pattern is found in random bytes this long.
rg_reading=(rg -uuu -a -c --no-mmap 'tallox-reads-every-byte-9f3c1e7a5b')
rg_tree() { "${rg_reading[@]}" "$tree"; }
rg_tiny_one() { taskset -c "$one_processor" "${rg_reading[@]}" -j1 "$tiny"; }
# Beside ripgrep, which writes nothing, a walk that writes only its total.
total_tree() { "$tallox" --total -r "$tree"; }
total_tiny_one() { taskset -c "$one_processor" "$tallox" --total -r "$tiny"; }
cat_tree
cat "$big" >/dev/null
tiny_all >/dev/null

declare -A times
for name in cat tree total_tree rg_tree big both tiny_all tiny_one total_tiny_one rg_tiny_one; do
  times[$name]=""
done
times[loop]=""
for round in $(seq "$rounds"); do
  times[cat]+=" $(seconds_of cat_tree)"
  times[tree]+=" $(seconds_of tree_run)"
  times[total_tree]+=" $(seconds_of total_tree)"
  times[rg_tree]+=" $(seconds_of rg_tree)"
  times[big]+=" $(seconds_of big_run)"
  times[both]+=" $(seconds_of both_run)"
  times[tiny_all]+=" $(seconds_of tiny_all)"
  times[tiny_one]+=" $(seconds_of tiny_one)"
  times[total_tiny_one]+=" $(seconds_of total_tiny_one)"
  times[rg_tiny_one]+=" $(seconds_of rg_tiny_one)"
  [ "$round" -le "$loop_rounds" ] && times[loop]+=" $(seconds_of loop_tree)"
done

declare -A medians
for name in cat tree total_tree rg_tree big both loop tiny_all tiny_one total_tiny_one rg_tiny_one; do medians[$name]=$(median <<<"${times[$name]}"); done

# 100,000 files of 1-4 KiB, one run each way, for the peak resident size.
rss_tree=$work/rss
make_tree "$rss_tree" 100000 1024 4096
rss_many=$(peak_kib "$tallox" --csv -r "$rss_tree")
rss_tiny=$(peak_kib "$tallox" --csv -r "$tiny")
rss_one=$(peak_kib "$tallox" --csv "$big")

printf '\nMany files: %s usable processors, load %s\n' "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-58s %9s %9s %7s\n' "command" "seconds" "ratio" "target"
row() { printf '%-58s %9.3f %9.2f %7s\n' "$1" "$2" "$3" "$4"; }
row_alone() { printf '%-58s %9.3f\n' "$1" "$2"; }
row_alone "find | xargs cat, 10,000 files of 1-64 KiB" "${medians[cat]}"
row "tallox --csv -r, the same tree / cat" "${medians[tree]}" "$(ratio "${medians[tree]}" "${medians[cat]}")" "<= 1.5"
row "tallox --total -r / ripgrep reading the same tree" "${medians[total_tree]}" \
  "$(ratio "${medians[total_tree]}" "${medians[rg_tree]}")" "<= 1"
row "shell loop of tallox --csv per file / tallox --csv -r" "${medians[loop]}" \
  "$(ratio "${medians[loop]}" "${medians[tree]}")" ">= 20"
sum=$(echo "${medians[tree]} + ${medians[big]}" | bc -l)
row_alone "tallox --csv, a 1 GiB file alone" "${medians[big]}"
row "tree and 1 GiB file in one run / both apart" "${medians[both]}" "$(ratio "${medians[both]}" "$sum")" "<= 1.2"
row_alone "tallox --csv -r, 20,000 files of 1-4 KiB, one processor" "${medians[tiny_one]}"
row "tallox --total -r, one processor / ripgrep -j1 on one" "${medians[total_tiny_one]}" \
  "$(ratio "${medians[total_tiny_one]}" "${medians[rg_tiny_one]}")" "<= 1"
row "the same on all $(nproc) processors / on one" "${medians[tiny_all]}" \
  "$(ratio "${medians[tiny_all]}" "${medians[tiny_one]}")" "<= 1"
printf '%-58s %9s KiB\n' "peak resident size, 20,000 files of 1-4 KiB" "$rss_tiny"
printf '%-58s %9s KiB (target <= 32768 KiB)\n' "peak resident size, 100,000 files of 1-4 KiB" "$rss_many"
printf '%-58s %9s KiB\n' "peak resident size, one 1 GiB file" "$rss_one"
