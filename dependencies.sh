#!/usr/bin/env bash
# Installs with apt-get what the build and the tests need, each package
# only when what it brings is missing; apt-get update runs once, and only
# when something is to be installed.
# Usage: dependencies.sh build     the compiler, CMake and Ninja: the program
#        dependencies.sh package   and what `make deb` needs
#        dependencies.sh check     and what the native tests need (`make check`)
#        dependencies.sh           everything `make test` builds and runs
set -euo pipefail
scope=${1:-all}

# What to look for (a command, or a file's absolute path) and the package
# that brings it, one package a line.
build_needs=(
  "g++ g++"
  "cmake cmake"
  "ninja ninja-build"
  "/usr/include/CLI/CLI.hpp libcli11-dev"
  "/usr/include/nlohmann/json.hpp nlohmann-json3-dev"
  "/usr/include/boost/math/special_functions/gamma.hpp libboost-math-dev"
)
package_needs=(
  "dpkg-shlibdeps dpkg-dev"
)
check_needs=(
  "/usr/include/gtest/gtest.h libgtest-dev"
  "/usr/include/simde/x86/avx512.h libsimde-dev"
  "tmux tmux"
  "ent ent"
  "python3 python3"
  "rsvg-convert librsvg2-bin"
  "groff groff-base"
  "lintian lintian"
  "python3 python3"
  "parallel parallel"
)
cross_needs=(
  "/usr/src/googletest/CMakeLists.txt googletest"
  "x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix"
  "wine wine"
  "/usr/lib/wine/wine64 wine64"
  "aarch64-linux-gnu-g++ g++-aarch64-linux-gnu"
  "qemu-aarch64 qemu-user"
)

needs=("${build_needs[@]}")
case $scope in
  build) ;;
  package) needs+=("${package_needs[@]}") ;;
  check) needs+=("${package_needs[@]}" "${check_needs[@]}") ;;
  *) needs+=("${package_needs[@]}" "${check_needs[@]}" "${cross_needs[@]}") ;;
esac

present() {
  case $1 in
    /*) [ -e "$1" ] ;;
    *) command -v "$1" >/dev/null ;;
  esac
}

missing=()
for need in "${needs[@]}"; do
  read -r what package <<<"$need"
  present "$what" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq "${missing[@]}" >/dev/null
