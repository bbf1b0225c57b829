#!/usr/bin/env bash
# `make install` as CMake's install rules do it, into a scratch DESTDIR:
# the installed program runs headless and as a filter, its manual page
# formats, and the uninstall script takes both away again, and the folders
# the install made with them, and nothing else.
set -u
build=$1
source=$2
root=$(mktemp -d)
place=$(mktemp -d)
trap 'rm -rf "$root" "$place"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Already in the staging root: a folder the install also writes to, holding
# another program, and an empty folder the install has nothing to do with.
mkdir -p "$root/usr/local/bin" "$root/usr/local/share/empty"
printf 'other' >"$root/usr/local/bin/other"

DESTDIR=$root cmake --install "$build" --prefix /usr/local >/dev/null || fail "cmake --install"
program=$root/usr/local/bin/tallox
manual=$root/usr/local/share/man/man1/tallox.1.gz
[ -x "$program" ] || fail "no program at $program"
[ -f "$manual" ] || fail "no manual page at $manual"
cmp -s <(gzip -dc "$manual") "$source/man/tallox.1" || fail "the installed manual page is not man/tallox.1 compressed"
# gzip -n: the header's flags (no file name) and time stamp are all zero.
header=$(od -An -tx1 -j3 -N5 "$manual" | tr -d ' \n')
[ "$header" = 0000000000 ] || fail "the manual page's gzip header carries a name or a time: $header"

mkdir "$root/work"
printf 'hello world' >"$root/work/hello.txt"
screens=$(cd "$root/work" && "$program" hello.txt </dev/null)
status=$?
[ "$status" -eq 0 ] || fail "the installed program ended with $status"
row4=$(sed -n 4p <<<"$screens")
[ "$row4" = "HELLO.TXT   11 bytes" ] || fail "row 4 of the installed program's screen: '$row4'"
[ "$(grep -c $'^\f$' <<<"$screens")" -eq 2 ] || fail "not two screens (the menu and the end)"
csv=$(cd "$root/work" && "$program" --csv hello.txt)
grep -qx '108,l,3' <<<"$csv" || fail "the installed program's CSV lacks 108,l,3"
[ -z "$(gzip -dc "$manual" | groff -man -ww -z 2>&1)" ] || fail "the installed manual page warns"

# As `make uninstall` runs it: the build folder named relative to here.
uninstall() {
  (cd "$build/.." && cmake -DBUILD_DIR="$(basename "$build")" -DPREFIX="$1" \
    -P "$source/cmake/uninstall.cmake" >/dev/null)
}
DESTDIR=$root uninstall /usr/local || fail "uninstall"
[ ! -e "$program" ] || fail "uninstall left the program"
[ ! -e "$manual" ] || fail "uninstall left the manual page"
[ -f "$root/work/hello.txt" ] || fail "uninstall removed a file it had not installed"
[ -f "$root/usr/local/bin/other" ] || fail "uninstall removed the other program"
[ ! -e "$root/usr/local/share/man" ] || fail "uninstall left the manual's folders"
empty=$(cd "$root" && find . -mindepth 1 -type d -empty | sort)
[ "$empty" = ./usr/local/share/empty ] || fail "empty folders after uninstall: $(tr '\n' ' ' <<<"$empty")"

# Installed in place, with no DESTDIR: the folders below the prefix go,
# the prefix itself stays.
DESTDIR= cmake --install "$build" --prefix "$place/prefix" >/dev/null || fail "cmake --install in place"
[ -x "$place/prefix/bin/tallox" ] || fail "no program installed in place"
DESTDIR= uninstall "$place/prefix" || fail "uninstall in place"
left=$(cd "$place" && find . -mindepth 1 | sort)
[ "$left" = ./prefix ] || fail "in place, uninstall left: $(tr '\n' ' ' <<<"$left")"

[ "$failures" -eq 0 ] && echo "installed, ran, uninstalled"
exit $((failures > 0))
