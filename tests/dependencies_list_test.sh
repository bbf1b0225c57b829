#!/usr/bin/env bash
# `dependencies.sh list SCOPE`: one Debian package a line, no package twice,
# each scope holding the one before (build, package, check, all), run
# without root and with apt-get a recorder, which it must never call.
# README.md and doc/design.md show each scope's own packages as it prints
# them. And each need's key is a file of its own package: present where
# the package is installed, and nobody else's.
set -u
source=$1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# apt-get, apt and sudo that leave a mark instead of installing.
mkdir "$work/bin"
for tool in apt-get apt sudo; do
  printf '#!/bin/sh\ntouch %s/called\n' "$work" >"$work/bin/$tool"
  chmod 755 "$work/bin/$tool"
done
chmod 777 "$work"
# A copy where any user reads it, however private the clone.
install -m 755 "$source/dependencies.sh" "$work/dependencies.sh"
cd "$work" || exit 1
as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}
list() { as_user env PATH="$work/bin:$PATH" "$work/dependencies.sh" list "$@"; }

# The packages a document shows for a scope: "    SCOPE   [+ ]PACKAGE...".
shown() { sed -nE "s/^    $2 +(\+ )?//p" "$source/$1" | tr ' ' '\n'; }

# Each scope: its packages, and what the documents show of them.
previous=
for scope in build package check all; do
  packages=$(list "$scope") || fail "list $scope exits with $?"
  own=$(grep -vxF -f <(echo "$previous") <<<"$packages")
  for document in README.md doc/design.md; do
    [ "$(shown "$document" "$scope")" = "$own" ] || fail "$document shows for $scope not what list adds: ${own//$'\n'/ }"
  done
  [ -n "$packages" ] || fail "list $scope prints nothing"
  odd=$(grep -vxE '[a-z0-9][a-z0-9+.-]+' <<<"$packages")
  [ -z "$odd" ] || fail "list $scope prints what is no package name: $odd"
  twice=$(sort <<<"$packages" | uniq -d)
  [ -z "$twice" ] || fail "list $scope prints twice: $twice"
  lost=$(comm -23 <(sort -u <<<"$previous") <(sort -u <<<"$packages"))
  [ -z "$lost" ] || fail "list $scope lacks what the scope before lists: $lost"
  previous=$packages
done
[ "$(list)" = "$previous" ] || fail "list without a scope is not list all"
list nothing >/dev/null 2>&1 && fail "list accepts the unknown scope 'nothing'"
[ -e "$work/called" ] && fail "list ran apt-get, apt or sudo"

# The needs, as dependencies.sh spells them: key, then package.
needs=$(grep -oE '^  "[^ "]+ [^ "]+"$' "$source/dependencies.sh" | tr -d '"')
[ "$(awk '{ print $2 }' <<<"$needs")" = "$previous" ] || fail "the needs' packages are not what list all prints"
while read -r key package; do
  file=$key
  [ "${key:0:1}" = / ] || file=$(command -v "$key")
  if [ -z "$file" ] || [ ! -e "$file" ]; then
    status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null)
    [ "${status:0:2}" != ii ] || fail "$package is installed, yet its key $key is missing"
    continue
  fi
  owners=$(dpkg -S "$file" 2>/dev/null | grep -v '^diversion ' | sed 's/: \/.*//; s/:[a-z0-9]*//g; s/, /\n/g')
  grep -qxF "$package" <<<"$owners" || fail "$key is $file, which $package does not bring (${owners:-no package does})"
done <<<"$needs"

[ $failures -eq 0 ] || exit 1
echo "dependencies.sh lists each scope over the one before, installs nothing, and keys each need by its package's file"
