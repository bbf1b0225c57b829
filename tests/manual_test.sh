#!/usr/bin/env bash
# The manual page: formats without a warning on every text device, has its
# sections, lists the options --help lists, and names every option and
# exit code that --help names.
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
# The option lists themselves: each heading of --help's "Options" and each
# entry of the manual's OPTIONS, every name in it ("--recursive, -r").
help_list=$(sed -n '/^Options/,/^RANGE/p' <<<"$help" | grep -E '^  -' | sed -E 's/^  //; s/ {2,}.*//' |
  grep -oE -- '(^|, )-{1,2}[a-z-]*' | sed 's/^, //' | sort)
manual_list=$(awk '/^\.SH OPTIONS/ { on = 1; next } /^\.SH / { on = 0 } on && previous == ".TP" { print } { previous = $0 }' \
  "$page" | sed 's/\\-/-/g' | grep -oE -- '(^\.[A-Z]+ |", " )-{1,2}[a-z-]*' | sed -E 's/^(\.[A-Z]+ |", " )//' | sort)
[ -n "$help_list" ] || fail "no option list in --help"
[ "$help_list" = "$manual_list" ] ||
  fail "--help and the manual list other options: $(diff <(echo "$help_list") <(echo "$manual_list") | grep '^[<>]')"
exit_status=$(sed -n '/^\.SH "EXIT STATUS"/,/^\.SH /p' "$page")
for code in $(sed -n '/^Exit status:/,$p' <<<"$help" | grep -oE '^  [0-9]+' ); do
  grep -qxF ".B $code" <<<"$exit_status" || fail "--help names exit code $code, the manual does not"
done

[ "$failures" -eq 0 ] && echo "the manual page is complete and formats cleanly"
exit $((failures > 0))
