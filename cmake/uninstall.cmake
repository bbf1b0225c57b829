# Removes what `cmake --install BUILD_DIR --prefix PREFIX` puts under
# $DESTDIR, and then the folders those rules create, each only while it is
# empty. The list comes from the install rules themselves: they are run
# into a scratch directory first, so no earlier manifest is trusted.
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

# Deepest first, so a folder is emptied before its parent is tried. Under
# a DESTDIR every folder up to it came with the staged install; installed
# in place, the prefix and the folders above it belong to the system.
# rmdir leaves a folder that holds anything, even a file put there now.
file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE "${scratch}" "${scratch}/*")
string(REGEX REPLACE "^/+|/+$" "" prefix_folder "${PREFIX}")
list(SORT entries)
list(REVERSE entries)
foreach(folder IN LISTS entries)
  set(path "${target_root}/${folder}")
  if(NOT IS_DIRECTORY "${scratch}/${folder}" OR NOT IS_DIRECTORY "${path}" OR IS_SYMLINK "${path}")
    continue()
  endif()
  string(FIND "${folder}" "${prefix_folder}/" below_prefix)
  if(target_root STREQUAL "" AND NOT below_prefix EQUAL 0)
    continue()
  endif()
  execute_process(COMMAND rmdir "${path}" RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0)
    message(STATUS "Removing ${path}")
  endif()
endforeach()
file(REMOVE_RECURSE "${scratch}")
