#!/usr/bin/env bash
# tools/tallox_dask.py with four workers on loopback against one local
# `tallox --total --json -r` over the same corpus: 2 GiB in 64 MiB files
# of random and text bytes, page-cached, 64 MiB shards. Twice: against a
# standing cluster (--scheduler; a scheduler and four workers started
# once, as on machines that keep theirs) and with the cluster the recipe
# starts itself (--workers 4). Each start-up (Python and Dask, the
# cluster when it is the recipe's own, an empty list's one task and
# merge) is measured alone and taken off. Each time is the median of
# ROUNDS runs taken in turns.
set -euo pipefail
build=${1:-build}
tallox=$(realpath "$build/tallox")
recipe=$(realpath "$(dirname "$0")/../tools/tallox_dask.py")
rounds=${ROUNDS:-7}
work=$(mktemp -d)
cluster_pids=()
stop_cluster() { [ ${#cluster_pids[@]} -eq 0 ] || kill "${cluster_pids[@]}" 2>/dev/null || true; wait || true; }
trap 'stop_cluster; rm -rf "$work"' EXIT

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

# The standing cluster: every port on loopback, ready once its four workers are.
/usr/bin/dask scheduler --host 127.0.0.1 --port 0 --dashboard-address 127.0.0.1:0 \
  --scheduler-file "$work/scheduler.json" >"$work/scheduler.log" 2>&1 &
cluster_pids+=($!)
/usr/bin/dask worker --scheduler-file "$work/scheduler.json" --nworkers 4 --nthreads 1 --host 127.0.0.1 \
  --no-dashboard >"$work/workers.log" 2>&1 &
cluster_pids+=($!)
scheduler=$(/usr/bin/python3 - "$work/scheduler.json" <<'PY'
import sys
from distributed import Client
with Client(scheduler_file=sys.argv[1], timeout=120) as client:
    client.wait_for_workers(4, timeout=120)
    print(client.scheduler.address)
PY
)

local_run() { "$tallox" --total --json -r "$work/corpus"; }
standing_run() { /usr/bin/python3 "$recipe" --scheduler "$scheduler" --tallox "$tallox" <"$1"; }
own_run() { /usr/bin/python3 "$recipe" --workers 4 --dashboard 127.0.0.1:0 --tallox "$tallox" <"$1"; }
[ "$(local_run)" = "$(standing_run "$work/list")" ] || { echo "the recipe's total differs from one run's" >&2; exit 1; }
[ "$(local_run)" = "$(own_run "$work/list")" ] || { echo "the recipe's total differs from one run's" >&2; exit 1; }

declare -A times=()
for _ in $(seq "$rounds"); do
  times[local]+=" $(seconds_of local_run)"
  for run in standing own; do
    times[$run]+=" $(seconds_of "${run}_run" "$work/list")"
    times[$run.start]+=" $(seconds_of "${run}_run" "$work/empty")"
  done
done
declare -A medians=()
for name in "${!times[@]}"; do medians[$name]=$(median <<<"${times[$name]}"); done

printf '\nThe Dask recipe, 2 GiB in 32 files: %s usable processors, load %s\n' "$(nproc)" \
  "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-62s %9s %9s %7s\n' "command" "seconds" "ratio" "target"
printf '%-62s %9.3f\n' "tallox --total --json -r, one local run" "${medians[local]}"
declare -A labels=([standing]="a standing cluster" [own]="the recipe's own cluster")
for run in standing own; do
  counting=$(echo "${medians[$run]} - ${medians[$run.start]}" | bc -l)
  printf '%-62s %9.3f\n' "${labels[$run]}: an empty list (its start-up)" "${medians[$run.start]}"
  printf '%-62s %9.3f %9.2f %7s\n' "${labels[$run]}: the list, start-up aside / one run" "$counting" \
    "$(ratio "$counting" "${medians[local]}")" "<= 1.5"
done
