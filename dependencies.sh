#!/usr/bin/env bash
# Installs with apt-get what the build and the tests need, each package
# only when what it brings is missing; apt-get update runs once, and only
# when something is to be installed. Each scope holds the one before it.
# Usage: dependencies.sh build        the compiler, CMake, Ninja and the header
#                                     libraries: the program (`make run`)
#        dependencies.sh package      and what `make deb` needs
#        dependencies.sh check        and what the native tests need (`make check`)
#        dependencies.sh [all]        everything `make test` and `make bench` run
#        dependencies.sh list [SCOPE] prints SCOPE's Debian packages, one a line,
#                                     and installs nothing
set -euo pipefail

usage() {
  echo "usage: $0 [list] [build|package|check|all]" >&2
  exit 2
}

# What to look for (a command, or a file's absolute path) and the package
# that brings it, one package a line. A file, not the command, where the
# command may be another's (a python3 of pyenv, wine an alternatives link).
build_needs=(
  "g++ g++"
  "cmake cmake"
  "ninja ninja-build"
  "/usr/include/nlohmann/json.hpp nlohmann-json3-dev"
  "/usr/include/CLI/CLI.hpp libcli11-dev"
  "/usr/include/boost/math/special_functions/gamma.hpp libboost1.74-dev"
)
package_needs=(
  "dpkg-shlibdeps dpkg-dev"
)
check_needs=(
  "/usr/include/gtest/gtest.h libgtest-dev"
  "/usr/include/simde/x86/avx512.h libsimde-dev"
  "tmux tmux"
  "ent ent"
  "/usr/bin/pydoc3 python3"
  "rsvg-convert librsvg2-bin"
  "groff groff-base"
  "lintian lintian"
  "parallel parallel"
  "/usr/lib/python3/dist-packages/scipy/__init__.py python3-scipy"
  "/usr/lib/python3/dist-packages/distributed/__init__.py python3-distributed"
  "/usr/bin/chromium chromium"
  "/usr/bin/pdftoppm poppler-utils"
)
all_needs=(
  "/usr/src/googletest/CMakeLists.txt googletest"
  "x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix"
  "/usr/bin/wine-stable wine"
  "/usr/lib/wine/wine64 wine64"
  "aarch64-linux-gnu-g++ g++-aarch64-linux-gnu"
  "qemu-aarch64 qemu-user"
  "bc bc"
  "/usr/bin/time time"
  "/usr/bin/rg ripgrep"
)

# The needs of scope $1: those of the scope before it, then its own.
needs_of() {
  case $1 in
    build) printf '%s\n' "${build_needs[@]}" ;;
    package) needs_of build && printf '%s\n' "${package_needs[@]}" ;;
    check) needs_of package && printf '%s\n' "${check_needs[@]}" ;;
    all) needs_of check && printf '%s\n' "${all_needs[@]}" ;;
    *) usage ;;
  esac
}

present() {
  case $1 in
    /*) [ -e "$1" ] ;;
    *) command -v "$1" >/dev/null ;;
  esac
}

list=false
if [ "${1:-}" = list ]; then
  list=true
  shift
fi
[ $# -le 1 ] || usage
needs=$(needs_of "${1:-all}")

if $list; then
  cut -d' ' -f2 <<<"$needs"
  exit 0
fi

missing=()
while read -r what package; do
  present "$what" || missing+=("$package")
done <<<"$needs"
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
