#!/usr/bin/env bash
# The README's recipe for a corpus over several machines, on this machine:
# GNU parallel runs `tallox --csv --total` on each shard (as it would over
# --sshlogin), awk adds the last 256 rows of each by code, and the sum must
# equal one run over all shards and the counts Python makes of the bytes.
set -u
tallox=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2

python3 - <<'PY'
import os, random
random.seed(27)
for shard in range(4):
    for i in range(40):
        path = f"shard{shard}/dir{i % 3}/file, {i}\n"
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(bytes(random.randrange(256 - shard * 60) for _ in range(random.randrange(1, 20000))))
PY

parallel --will-cite -j 4 "'$tallox' --csv --total -r {} > {}.csv; tail -n 256 {}.csv" ::: shard0 shard1 shard2 shard3 |
  awk -F, '{ n[$2] += $NF } END { for (c = 0; c < 256; c++) print c "," n[c] }' > summed
"$tallox" --total -r shard0 shard1 shard2 shard3 | awk -F, 'NR > 1 { print $1 "," $NF }' > whole
python3 - <<'PY' > counted
import collections, os
counts = collections.Counter()
for root, _, files in os.walk("."):
    if root.startswith("./shard"):
        for name in files:
            with open(os.path.join(root, name), "rb") as f:
                counts.update(f.read())
for code in range(256):
    print(f"{code},{counts[code]}")
PY

failures=0
cmp -s summed whole || { echo "FAIL: the summed shards differ from one run over everything"; diff summed whole | head; failures=1; }
cmp -s whole counted || { echo "FAIL: one run over everything differs from the bytes counted"; diff whole counted | head; failures=1; }
[ "$(wc -l <summed)" -eq 256 ] || { echo "FAIL: not 256 summed rows"; failures=1; }
[ "$failures" -eq 0 ] && echo "the shards' totals add up to the whole corpus's counts"
exit $failures
