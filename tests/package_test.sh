#!/usr/bin/env bash
# `make deb` as CPack does it: the package holds the program, its manual
# page, copyright file and changelog under /usr, is versioned from the
# product record, has its dependencies computed, its program runs, and
# lintian finds no error in it.
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  fail "cpack"
}
packages=("$work"/*.deb)
[ -f "${packages[0]}" ] || { fail "no package built"; exit 1; }
package=${packages[0]}

listing=$(dpkg-deb -c "$package")
files=$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort)
expected=$(printf '%s\n' ./usr/bin/tallox ./usr/share/doc/tallox/changelog.gz ./usr/share/doc/tallox/copyright \
  ./usr/share/man/man1/tallox.1.gz)
[ "$files" = "$expected" ] || fail "the package's files: $files"
grep -qE '^-rwxr-xr-x .* \./usr/bin/tallox$' <<<"$listing" || fail "the program is not executable"

field() { dpkg-deb -f "$package" "$1"; }
version=$("$build/tallox" --version | cut -d' ' -f2)
[ "$(field Package)" = tallox ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), the product record says $version"
maintainer="The Tallox developers <developers@tallox.invalid>"
[ "$(field Maintainer)" = "$maintainer" ] || fail "Maintainer: $(field Maintainer)"
[[ "$(field Depends)" == *libc6* ]] || fail "Depends, computed, lacks libc6: $(field Depends)"
[[ "$(field Description)" == "count how often each byte value occurs in a file"* ]] ||
  fail "Description: $(field Description)"

dpkg-deb -x "$package" "$work/root"
[ "$("$work/root/usr/bin/tallox" --version)" = "$("$build/tallox" --version)" ] || fail "the packaged program"
# The changelog's latest entry is this version, from the package's maintainer.
gzip -dc "$work/root/usr/share/doc/tallox/changelog.gz" >"$work/changelog"
entry() { dpkg-parsechangelog -l "$work/changelog" -S "$1"; }
[ "$(entry Version)" = "$version" ] || fail "the changelog's latest version is $(entry Version), not $version"
[ "$(entry Maintainer)" = "$maintainer" ] || fail "the changelog's latest entry is by $(entry Maintainer)"

if command -v lintian >/dev/null; then
  lintian "$package" >"$work/lintian.log" 2>&1
  grep -q '^E: ' "$work/lintian.log" && fail "lintian: $(cat "$work/lintian.log")"
else
  fail "lintian is missing (./dependencies.sh check installs it)"
fi

[ "$failures" -eq 0 ] && echo "$(basename "$package"): $(tr '\n' ' ' <<<"$files")"
exit $((failures > 0))
