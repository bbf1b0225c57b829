#!/usr/bin/env bash
# Checks the arrows between the rooms: app -> console, cmdline -> platform
# -> host back end -> the plain rules (platform/rules/), app -> script ->
# count. Fails, naming each offending line, when
#  - a system header is included outside platform/posix/ and platform/windows/,
#  - a machine file (platform/*), a rule or a room above them includes a
#    back-end header,
#  - a back end includes a machine header other than its face, host.h,
#  - a rule includes anything of the program but another rule,
#  - a room includes a room above it,
#  - two modules (a .h and its .cpp) include each other, anywhere in the rooms,
#  - count/ includes any other room, or script/ includes app/ or console/,
#  - an intrinsics header is included outside count/'s per-instruction-set files.
set -u
root=${1:-.}
cd "$root" || exit 2
failures=0

# Lines of `files` whose #include matches `pattern` (an extended regex).
offending() {
  local pattern=$1
  shift
  [ $# -gt 0 ] || return 0
  grep -nHE "^[[:space:]]*#[[:space:]]*include[[:space:]]*$pattern" "$@" 2>/dev/null
}

check() {
  local rule=$1 hits=$2
  if [ -n "$hits" ]; then
    echo "FAIL: $rule"
    sed 's/^/  /' <<<"$hits"
    failures=$((failures + 1))
  else
    echo "ok:   $rule"
  fi
}

sources() { find "$@" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort; }
mapfile -t above_platform < <(sources app count script console cmdline)
mapfile -t machine < <(sources platform)
mapfile -t rules < <(sources platform/rules)
mapfile -t backends < <(find platform/posix platform/windows -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)

# C++'s own headers carry no .h; <csignal> is the C signal header by another
# name. The compiler's intrinsics headers (<immintrin.h>, <arm_neon.h>) are
# the same on every host.
check "system headers only in a back end" \
  "$(offending '<([^>]*\.h|csignal)>' "${above_platform[@]}" "${machine[@]}" "${rules[@]}" | grep -vE '<([a-z0-9]*intrin|arm_neon)\.h>')"
check "neither the rules, the machine nor the rooms above them include a back end" \
  "$(offending '"platform/(posix|windows)/' "${rules[@]}" "${machine[@]}" "${above_platform[@]}")"
check "of the machine, a back end includes only its face, host.h" \
  "$(offending '"platform/[^/"]+"' "${backends[@]}" | grep -vF '"platform/host.h"')"
check "a rule includes only other rules" \
  "$(offending '"' "${rules[@]}" | grep -vE '"platform/rules/[^/"]+"')"
check "platform includes no room above it" \
  "$(offending '"(app|count|script|console|cmdline)/' "${machine[@]}" "${rules[@]}" "${backends[@]}")"
check "console/ includes neither app/, script/ nor cmdline/" \
  "$(offending '"(app|script|cmdline)/' $(sources console))"
check "cmdline/ includes neither app/, script/ nor console/" \
  "$(offending '"(app|script|console)/' $(sources cmdline))"
# Intrinsics belong to the packing, tally, byte-table and join loops of their instruction set alone.
isa_files='^count/(pack|tally|byte_tables|joins)_[a-z0-9]+\.cpp:'
check "instruction-set code only in count/'s per-instruction-set files" \
  "$(offending '<([a-z0-9]*intrin\.h|arm_neon\.h)>' "${above_platform[@]}" "${machine[@]}" "${rules[@]}" | grep -vE "$isa_files")"
check "each back end keeps to its own folder" \
  "$(offending '"platform/windows/' $(find platform/posix -type f 2>/dev/null)
     offending '"platform/posix/' $(find platform/windows -type f 2>/dev/null))"

# Every "room/.../name.h" a module includes, as "including included file:line".
mapfile -t tree < <(find app count script console cmdline platform -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
module_includes() {
  [ ${#tree[@]} -gt 0 ] || return 0
  awk '/^[ \t]*#[ \t]*include[ \t]*"[^"]+\.h"/ {
         included = $0; sub(/^[^"]*"/, "", included); sub(/\.h".*/, "", included)
         including = FILENAME; sub(/\.(h|cpp)$/, "", including)
         if (included != including) print including, included, FILENAME ":" FNR
       }' "${tree[@]}"
}
# Each pair of modules that include each other, with the lines both ways.
include_loops() {
  awk '{ key = $1 " " $2; if (key in lines) lines[key] = lines[key] ", " $3; else lines[key] = $3 }
       END {
         for (key in lines) {
           split(key, pair, " ")
           back = pair[2] " " pair[1]
           if (pair[1] < pair[2] && back in lines) print pair[1] " <-> " pair[2] ": " lines[key] " / " lines[back]
         }
       }' | sort
}
check "no two modules include each other" "$(module_includes | include_loops)"
check "count/ includes no other room" \
  "$(offending '"(platform|console|cmdline|app|script)/' $(find count -type f 2>/dev/null))"
check "script/ includes neither app/ nor console/" \
  "$(offending '"(app|console)/' $(find script -type f 2>/dev/null))"

if [ "$failures" -gt 0 ]; then
  echo "$failures architecture rule(s) broken"
  exit 1
fi
echo "architecture rules hold"
