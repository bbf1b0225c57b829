#!/usr/bin/env bash
# A fresh machine builds what this tree built: every header under /usr that
# one of the tree's objects includes comes from a Debian package that
# `dependencies.sh list` names in the object's scope (the program's objects
# `build`, every other object `check`), or that such a package depends on.
# The compiler's own packages are no library. Fails naming the package and
# the file that includes it. Run after a build of the tree.
set -u
build=$1
source=$2
compiler_packages="libc6-dev libstdc++-12-dev linux-libc-dev libgcc-12-dev"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The objects of the program; every other object is a test's or a tool's.
ninja -C "$build" -t inputs tallox | grep '\.o$' >"$work/program_objects" || {
  echo "FAIL: ninja knows no objects of tallox in $build"
  exit 1
}

# scope, header under /usr, source file: one line each, from the deps log,
# where an object's first entry is its source.
ninja -C "$build" -t deps | awk -v list="$work/program_objects" '
  BEGIN { while ((getline object < list) > 0) program[object] = 1 }
  /^[^ ]/ { object = $1; sub(/:$/, "", object); scope = object in program ? "build" : "check"; file = ""; next }
  /^    / && file == "" { file = $1; next }
  /^    \/usr\// { print scope "\t" $1 "\t" file }
' | sort -u >"$work/includes"
for scope in build check; do
  grep -q "^$scope	" "$work/includes" || {
    echo "FAIL: the deps log of $build holds no header of a $scope object: build the tree first"
    exit 1
  }
done

# header, the package that brings it.
cut -f2 "$work/includes" | sort -u | xargs dpkg -S 2>/dev/null | grep -v '^diversion ' |
  awk '{ at = index($0, ": /"); split(substr($0, 1, at - 1), owners, ", ")
         sub(/:.*/, "", owners[1]); print substr($0, at + 2) "\t" owners[1] }' >"$work/owners"

# scope, package: what the scope lists and every package those depend on.
for scope in build check; do
  listed=$("$source/dependencies.sh" list "$scope")
  {
    echo "$listed"
    # shellcheck disable=SC2086 # one package a word
    apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts --no-breaks \
      --no-replaces --no-enhances $listed 2>/dev/null | grep -v '^ ' | sed 's/:.*//'
  } | sed "s/^/$scope\t/"
done | sort -u >"$work/listed"

awk -F'\t' -v compiler="$compiler_packages" -v source="$source/" '
  BEGIN { split(compiler, own, " "); for (i in own) aside[own[i]] = 1 }
  FILENAME == ARGV[1] { owner[$1] = $2; next }
  FILENAME == ARGV[2] { listed[$1, $2] = 1; next }
  {
    scope = $1; header = $2; file = $3
    if (index(file, source) == 1) file = substr(file, length(source) + 1)
    if (!(header in owner)) {
      if (!seen[header]++) printf "FAIL: %s includes %s, which no Debian package brings\n", file, header
      failed = 1
    } else if (!(owner[header] in aside) && !((scope, owner[header]) in listed) && !seen[scope, owner[header]]++) {
      printf "FAIL: %s includes %s from %s, which `dependencies.sh list %s` lacks\n", file, header, owner[header], scope
      failed = 1
    }
  }
  END { exit failed }
' "$work/owners" "$work/listed" "$work/includes" || exit 1
echo "every header under /usr that $build includes comes from a package of its scope"
