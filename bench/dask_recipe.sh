#!/usr/bin/env bash
# tools/tallox_dask.py on a cluster of four workers on loopback against one
# local `tallox --total --json -r` over the same corpus: 2 GiB in 64 MiB
# files of random and text bytes, page-cached, 64 MiB shards. The
# recipe's start-up (the cluster, its workers, an empty list's merge) is
# measured alone and taken off. Each time is the median of ROUNDS runs
# taken in turns.
set -euo pipefail
build=${1:-build}
tallox=$(realpath "$build/tallox")
recipe=$(realpath "$(dirname "$0")/../tools/tallox_dask.py")
rounds=${ROUNDS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/common.sh"

mkdir -p "$work/corpus"
for i in $(seq 0 31); do
  if [ $((i % 2)) -eq 0 ]; then
    head -c 67108864 /dev/urandom >"$work/corpus/random$i"
  else
    python3 -c 'import sys; sys.stdout.write(("It was the best of times, it was the worst of times. " * 1290556)[:67108864])' \
      >"$work/corpus/text$i"
  fi
done
find "$work/corpus" -type f -print0 | sort -z >"$work/list"
: >"$work/empty"
cat "$work/corpus"/* >/dev/null

local_run() { "$tallox" --total --json -r "$work/corpus"; }
dask_run() { /usr/bin/python3 "$recipe" --workers 4 --dashboard 127.0.0.1:0 --tallox "$tallox" <"$1"; }
seconds_with_input() { seconds_of bash -c "$(declare -f dask_run); recipe=$recipe tallox=$tallox dask_run $1"; }
[ "$(local_run)" = "$(dask_run "$work/list")" ] || { echo "the recipe's total differs from one run's" >&2; exit 1; }

times_local=""
times_dask=""
times_start=""
for _ in $(seq "$rounds"); do
  times_local+=" $(seconds_of local_run)"
  times_dask+=" $(seconds_with_input "$work/list")"
  times_start+=" $(seconds_with_input "$work/empty")"
done
local_median=$(median <<<"$times_local")
dask_median=$(median <<<"$times_dask")
start_median=$(median <<<"$times_start")
counting=$(echo "$dask_median - $start_median" | bc -l)

printf '\nThe Dask recipe, 2 GiB in 32 files: %s usable processors, load %s\n' "$(nproc)" \
  "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-58s %9s %9s %7s\n' "command" "seconds" "ratio" "target"
printf '%-58s %9.3f\n' "tallox --total --json -r, one local run" "$local_median"
printf '%-58s %9.3f\n' "the recipe on an empty list (its start-up)" "$start_median"
printf '%-58s %9.3f %9.2f %7s\n' "the recipe, four workers, start-up aside / one run" "$counting" \
  "$(ratio "$counting" "$local_median")" "<= 1.5"
