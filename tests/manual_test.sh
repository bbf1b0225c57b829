#!/usr/bin/env bash
# The manual page: formats without a warning on every text device, has its
# sections, and names every option and exit code that --help names.
set -u
page=$1
tallox=$2
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for device in utf8 ascii; do
  warnings=$(groff -man -ww -z -T"$device" "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff -T$device warns: $warnings"
done

for section in NAME SYNOPSIS DESCRIPTION KEYS OPTIONS '"FILE NAMES"' '"OUTPUT WHEN NOT A TERMINAL"' \
  '"EXIT STATUS"' TERMINALS WINDOWS ENVIRONMENT EXAMPLES; do
  grep -qxF ".SH $section" "$page" || fail "no section $section"
done

help=$("$tallox" --help)
for option in $(grep -oE -- '--[a-z]+' <<<"$help" | sort -u); do
  grep -qF -- "${option//-/\\-}" "$page" || fail "--help names $option, the manual does not"
done
exit_status=$(sed -n '/^\.SH "EXIT STATUS"/,/^\.SH /p' "$page")
for code in $(sed -n '/^Exit status:/,$p' <<<"$help" | grep -oE '^  [0-9]+' ); do
  grep -qxF ".B $code" <<<"$exit_status" || fail "--help names exit code $code, the manual does not"
done

[ "$failures" -eq 0 ] && echo "the manual page is complete and formats cleanly"
exit $((failures > 0))
