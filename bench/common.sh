# What the whole-process benchmarks share: their data, their timing and
# their figures. Sourced by each; `$size` and `$work` are theirs.

# Writes $size bytes of one kind of data to $1.
make_data() {
  case $2 in
    random) head -c $size /dev/urandom >"$1" ;;
    text) head -c $size <(yes 'It was the best of times, it was the worst of times, it was the age of wisdom.') >"$1" ;;
    zeros) head -c $size /dev/zero >"$1" ;;
    skewed) # 95 % the byte 'e', 5 % uniformly random bytes: 64 MiB of it, 16 times
      python3 - "$1.part" <<'PY'
import os, sys
chunk = 1 << 24
keep = bytes(255 if b < 13 else 0 for b in range(256))  # 13/256 of the bytes stay random
fill = int.from_bytes(b'e' * chunk, 'little')
with open(sys.argv[1], 'wb') as out:
    for _ in range(4):
        mask = int.from_bytes(os.urandom(chunk).translate(keep), 'little')
        noise = int.from_bytes(os.urandom(chunk), 'little')
        out.write(((noise & mask) | (fill & ~mask)).to_bytes(chunk, 'little'))
PY
      for _ in $(seq 16); do cat "$1.part"; done >"$1"
      rm "$1.part"
      ;;
  esac
}

# Wall seconds of one run of a command, its output and input discarded.
seconds_of() {
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 </dev/null || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

# Wall and processor seconds of one run of a command, its output and
# input discarded: "WALL CPU".
wall_and_cpu() {
  local TIMEFORMAT='%3R %3U %3S' times
  times=$({ time "$@" </dev/null >/dev/null 2>&1; } 2>&1) || true
  echo "$times" | awk '{printf "%s %.3f\n", $1, $2 + $3}'
}

median() { tr ' ' '\n' | grep . | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ratio() { echo "$1 / $2" | bc -l; }

# Peak resident size in KiB of one run of a command.
peak_kib() {
  /usr/bin/time -o "$work/peak" -f %M "$@" </dev/null >/dev/null 2>&1 || true
  cat "$work/peak"
}

# Fills the associative array named $1 with the median seconds of each
# command named after $2, ROUNDS runs taken in turns on the file $2 (each
# run by the caller's run_named NAME FILE), so that a change in the
# machine's load hits every command alike.
medians_in_turns() {
  local -n medians=$1
  local data=$2 name
  shift 2
  local -A runs=()
  for _ in $(seq "$rounds"); do
    for name in "$@"; do runs[$name]+="$(run_named "$name" "$data") "; done
  done
  for name in "$@"; do medians[$name]=$(echo "${runs[$name]}" | median); done
}
