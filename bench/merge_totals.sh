#!/usr/bin/env bash
# --merge, whole process: 10,000 totals of each form (the counts table,
# the statistics row, the JSON object) of shards of random and text files,
# merged from one stream, in totals a second. Each time is the median of
# ROUNDS runs taken in turns.
set -euo pipefail
build=${1:-build}
tallox=$(realpath "$build/tallox")
rounds=${ROUNDS:-5}
totals=10000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "$0")/common.sh"

# Four shards of three files each, so the totals differ as real ones do.
python3 - "$work" <<'PY'
import os, random, sys
random.seed(40)
for shard in range(4):
    for i in range(3):
        path = os.path.join(sys.argv[1], f"shard{shard}", f"f{i}")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(os.urandom(random.randrange(1, 1 << 16)) + b"text and more text " * random.randrange(1, 500))
PY
forms=(counts statistics json)
declare -A options=([counts]="--total" [statistics]="--total --stats --csv" [json]="--total --json")
for form in "${forms[@]}"; do
  for shard in 0 1 2 3; do
    # shellcheck disable=SC2086
    "$tallox" ${options[$form]} -r "$work/shard$shard" >"$work/$form.$shard"
  done
  for _ in $(seq $((totals / 4))); do cat "$work/$form".{0,1,2,3}; done >"$work/$form.all"
done

run_named() { seconds_of "$tallox" --merge "$2.$1"; }
declare -A medians
for form in "${forms[@]}"; do
  declare -A taken=()
  medians_in_turns taken "$work/$form" all
  medians[$form]=${taken[all]}
done

printf '\n--merge of %s totals: load %s\n' "$totals" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-40s %9s %12s %9s\n' "form" "seconds" "totals/s" "target"
for form in "${forms[@]}"; do
  printf '%-40s %9.3f %12.0f %9s\n' "${options[$form]}" "${medians[$form]}" \
    "$(ratio "$totals" "${medians[$form]}")" ">= 100000"
done
