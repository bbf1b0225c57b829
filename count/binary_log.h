// A base-2 logarithm of our own, made of additions, multiplications and
// divisions alone, which every host rounds alike: the hosts' own log2
// differ in the last digit (mingw-w64's from glibc's), and so would the
// figures.
#pragma once

namespace count {

// log2(x) for a finite x > 0, off by at most a little over half a unit in
// the last place.
double binaryLog(double x);

}  // namespace count
