#!/usr/bin/env bash
# What the page of --report costs against the counts table alone: the
# whole process on 1 GiB files in the page cache, random and text, on all
# usable cores, --report OUT against --csv, in wall time and in processor
# time (user + system, steadier on a shared machine); each the median of
# ROUNDS runs taken in turns, so that a change in the machine's load hits
# both alike; and the peak resident size of each.
set -euo pipefail
build=${1:-build}
tallox=$(realpath "$build/tallox")
rounds=${ROUNDS:-5}
work=$(mktemp -d /tmp/report-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
size=1073741824

. "$(dirname "$0")/common.sh"

echo "Machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(nproc --all) cores, $(nproc) usable"
echo "Load: $(uptime | sed 's/.*load/load/')"
echo "1 GiB files in the page cache, whole process, median of $rounds runs taken in turns; target: report/csv <= 2"
printf '\n%-7s %9s %9s %9s %9s | %10s %10s | %s\n' kind csv-wall rep-wall csv-cpu rep-cpu wall-ratio cpu-ratio \
  "peak KiB csv/report"
for kind in random text; do
  data="$work/$kind"
  make_data "$data" $kind
  cat "$data" >/dev/null
  csv_wall=() report_wall=() csv_cpu=() report_cpu=()
  for _ in $(seq "$rounds"); do
    read -r wall cpu <<<"$(wall_and_cpu "$tallox" --csv "$data")"
    csv_wall+=("$wall") csv_cpu+=("$cpu")
    read -r wall cpu <<<"$(wall_and_cpu "$tallox" --report "$work/page.html" "$data")"
    report_wall+=("$wall") report_cpu+=("$cpu")
  done
  cw=$(echo "${csv_wall[*]}" | median) rw=$(echo "${report_wall[*]}" | median)
  cc=$(echo "${csv_cpu[*]}" | median) rc=$(echo "${report_cpu[*]}" | median)
  peaks="$(peak_kib "$tallox" --csv "$data")/$(peak_kib "$tallox" --report "$work/page.html" "$data")"
  printf '%-7s %9.3f %9.3f %9.2f %9.2f | %10.2f %10.2f | %s\n' "$kind" "$cw" "$rw" "$cc" "$rc" \
    "$(ratio "$rw" "$cw")" "$(ratio "$rc" "$cc")" "$peaks"
  rm -f "$data" "$work/page.html"
done
