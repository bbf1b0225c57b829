#!/usr/bin/env bash
# The README's first screen is what the program writes for the sample it
# names: the first headless screen of `tallox doc/sample.txt </dev/null`,
# run in the source folder, up to its form feed.
set -u
source=$1
tallox=$2
cd "$source" || exit 1
shown=$(awk '/^```text$/ { inside = 1; next } inside && /^```$/ { exit } inside' README.md)
[ -n "$shown" ] || { echo "FAIL: README.md has no \`\`\`text block"; exit 1; }
written=$("$tallox" doc/sample.txt </dev/null | awk '$0 == "\f" { exit } { print }')
if [ "$shown" != "$written" ]; then
  echo "FAIL: README.md's first screen is not what tallox writes for doc/sample.txt:"
  diff <(echo "$shown") <(echo "$written")
  exit 1
fi
echo "README.md's first screen is tallox's for doc/sample.txt"
