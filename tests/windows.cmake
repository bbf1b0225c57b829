# The Windows tree's share of the lists in CMakeLists.txt, run under wine
# by ctest. GoogleTest is built from Debian's sources with the cross
# compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_executable(unit_tests ${unit_test_files} ${windows_unit_test_files})
add_executable(counting_tests ${counting_test_files} ${windows_counting_test_files})
foreach(program unit_tests counting_tests)
  target_link_libraries(${program} PRIVATE tallox_app gtest gtest_main)
  target_compile_options(${program} PRIVATE ${TALLOX_WARNINGS})
  add_test(NAME ${program} COMMAND ${program})
  set_tests_properties(${program} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${TALLOX_WINE_ENVIRONMENT}")
endforeach()
wine_server_fixture(${TALLOX_WINE_PREFIX})
