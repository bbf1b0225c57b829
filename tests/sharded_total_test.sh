#!/usr/bin/env bash
# The README's recipe for a corpus over several machines, on this machine:
# GNU parallel hands shards of one NUL-separated list to `tallox --total
# --json --files-from - -0` (as it would over --sshlogin), and `tallox
# --merge` adds their totals. The merged total must be byte for byte one
# run over the whole list, its counts those Python makes of the bytes, and
# a file that vanished from the list must keep its record and exit status.
# The program may be given by a relative path.
set -u
tallox=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 2

python3 - <<'PY'
import os, random
random.seed(27)
for shard in range(4):
    for i in range(40):
        path = f"corpus/dir{shard}/{i % 3}/-file, \"{i}\"\n"
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(bytes(random.randrange(256 - shard * 60) for _ in range(random.randrange(1, 20000))))
PY
{ find corpus -type f -print0 | sort -z; printf 'corpus/vanished\0'; } > list

failures=0
fail() {
  echo "FAIL: $*"
  failures=1
}
parallel --will-cite -j 4 -k --pipe --recend '\0' -N 37 "'$tallox' --total --json --files-from - -0" \
  < list > totals.json 2> /dev/null
[ $? -ne 0 ] || fail "parallel hides the failed shard's exit status"
[ "$(grep -c '"error"' totals.json)" -eq 1 ] || fail "the vanished file is not one record among the totals"
"$tallox" --merge totals.json > merged.json 2> merge_errors
merged=$?
"$tallox" --total --json --files-from - -0 < list > whole.json 2> /dev/null
whole=$?
[ "$whole" -eq 2 ] || fail "one run over the list exits with $whole, not 2"
[ "$merged" -eq "$whole" ] || fail "--merge exits with $merged, one run with $whole"
cmp -s merged.json whole.json || { fail "the merged shards differ from one run over the list"; diff merged.json whole.json | head -c 600; }
grep -qxF 'tallox: 1 of 161 files failed' merge_errors || fail "--merge does not say how many failed: $(cat merge_errors)"

python3 - <<'PY' || failures=1
import collections, json, sys
counts = collections.Counter()
with open("list", "rb") as f:
    names = [name for name in f.read().split(b"\0") if name]
for name in names[:-1]:
    with open(name, "rb") as f:
        counts.update(f.read())
lines = open("merged.json").read().splitlines()
failure, total = json.loads(lines[0]), json.loads(lines[1])
if failure != {"file": "corpus/vanished", "error": "no such file", "exit": 2}:
    sys.exit(f"FAIL: the vanished file's record is {failure}")
if total["counts"] != [counts[code] for code in range(256)] or (total["files"], total["failed"]) != (160, 1):
    sys.exit("FAIL: the merged total is not the bytes counted here")
PY
[ "$failures" -eq 0 ] && echo "the shards' totals merge into one run's total over the whole list"
exit $failures
