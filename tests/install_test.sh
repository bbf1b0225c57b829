#!/usr/bin/env bash
# `make install` as CMake's install rules do it, into a scratch DESTDIR:
# the installed program runs headless and as a filter, its manual page
# formats, and the uninstall script takes both away again and nothing else.
set -u
build=$1
source=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

DESTDIR=$root cmake --install "$build" --prefix /usr/local >/dev/null || fail "cmake --install"
program=$root/usr/local/bin/tallox
manual=$root/usr/local/share/man/man1/tallox.1
[ -x "$program" ] || fail "no program at $program"
[ -f "$manual" ] || fail "no manual page at $manual"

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
[ -z "$(groff -man -ww -z "$manual" 2>&1)" ] || fail "the installed manual page warns"

# As `make uninstall` runs it: the build folder named relative to here.
(cd "$build/.." && DESTDIR=$root cmake -DBUILD_DIR="$(basename "$build")" -DPREFIX=/usr/local \
  -P "$source/cmake/uninstall.cmake" >/dev/null) || fail "uninstall"
[ ! -e "$program" ] || fail "uninstall left the program"
[ ! -e "$manual" ] || fail "uninstall left the manual page"
[ -f "$root/work/hello.txt" ] || fail "uninstall removed a file it had not installed"

[ "$failures" -eq 0 ] && echo "installed, ran, uninstalled"
exit $((failures > 0))
