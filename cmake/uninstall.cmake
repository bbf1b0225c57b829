# Removes what `cmake --install BUILD_DIR --prefix PREFIX` puts under
# $DESTDIR. The list comes from the install rules themselves: they are
# run into a scratch directory first, so no earlier manifest is trusted.
# Usage: DESTDIR=... cmake -DBUILD_DIR=build -DPREFIX=/usr/local -P cmake/uninstall.cmake
set(target_root "$ENV{DESTDIR}")
get_filename_component(BUILD_DIR "${BUILD_DIR}" ABSOLUTE)
string(RANDOM LENGTH 8 token)
set(scratch "${BUILD_DIR}/uninstall-${token}")
set(ENV{DESTDIR} "${scratch}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" OUTPUT_QUIET
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE_RECURSE "${scratch}")
  message(FATAL_ERROR "cmake --install ${BUILD_DIR} failed; build the program first")
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${scratch}" "${scratch}/*")
foreach(file IN LISTS installed)
  if(EXISTS "${target_root}/${file}" OR IS_SYMLINK "${target_root}/${file}")
    message(STATUS "Removing ${target_root}/${file}")
    file(REMOVE "${target_root}/${file}")
  endif()
endforeach()
file(REMOVE_RECURSE "${scratch}")
