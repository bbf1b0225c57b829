# The libraries taken from Debian, each found before anything is built: a
# missing one stops configure with one line that names its package. The
# cross trees take the machine's own header-only libraries.

# Sets `variable` to the folder that holds `header`, else stops, naming the
# package and the scope of dependencies.sh that installs it.
function(require_header variable header package scope)
  find_path(${variable} ${header} CMAKE_FIND_ROOT_PATH_BOTH)
  if(NOT ${variable})
    message(FATAL_ERROR "${package} is missing: ./dependencies.sh ${scope} installs it")
  endif()
endfunction()

require_header(NLOHMANN_JSON_INCLUDE_DIR nlohmann/json.hpp nlohmann-json3-dev build)
require_header(CLI11_INCLUDE_DIR CLI/CLI.hpp libcli11-dev build)
require_header(BOOST_MATH_INCLUDE_DIR boost/math/special_functions/gamma.hpp libboost1.74-dev build)

# The tests' libraries, in a tree that builds the tests.
if(TALLOX_FUZZ OR NOT TALLOX_TESTS)
  return()
endif()
if(CMAKE_CROSSCOMPILING)
  # GoogleTest built from Debian's sources with the cross compiler.
  set(GOOGLETEST_SOURCE_DIR /usr/src/googletest)
  if(NOT EXISTS ${GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "googletest is missing: ./dependencies.sh installs it")
  endif()
else()
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    message(FATAL_ERROR "libgtest-dev is missing: ./dependencies.sh check installs it")
  endif()
  # The count kernel's vector paths on portable intrinsics, tested natively.
  require_header(SIMDE_INCLUDE_DIR simde/x86/avx512.h libsimde-dev check)
endif()
