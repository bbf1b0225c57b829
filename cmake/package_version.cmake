# Read by cpack: the package takes its version from the product record,
# as the built program's --version line gives it.
execute_process(COMMAND "${CPACK_TALLOX_BINARY}" --version OUTPUT_VARIABLE version_line RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT version_line MATCHES "^[^ ]+ ([^ ]+) ")
  message(FATAL_ERROR "no version from ${CPACK_TALLOX_BINARY} --version: build the program first")
endif()
set(CPACK_PACKAGE_VERSION "${CMAKE_MATCH_1}")
