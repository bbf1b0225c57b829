# The tests of the Windows build, run under wine by ctest: the unit tests
# that need no POSIX plumbing (the console fixture has a Windows form),
# and the Windows host's own. GoogleTest is built from Debian's sources
# with the cross compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_executable(unit_tests
  short_string_test.cpp
  char_table_test.cpp
  script_test.cpp
  script_facts_test.cpp
  count_kernel_checks.cpp
  count_kernel_test.cpp
  counting_pass_test.cpp
  count_engine_test.cpp
  cp437_test.cpp
  pc_console_test.cpp
  key_decoder_test.cpp
  frequency_order_test.cpp
  attributes_test.cpp
  markup_writer_test.cpp
  key_prompt_test.cpp
  title_banner_test.cpp
  parameter_reader_test.cpp
  file_name_test.cpp
  named_arguments_test.cpp
  views_test.cpp
  windows_host_test.cpp
  console_plumbing_windows.cpp
)
target_link_libraries(unit_tests PRIVATE tallox_app gtest gtest_main)
target_compile_options(unit_tests PRIVATE ${TALLOX_WARNINGS})
add_test(NAME unit_tests COMMAND unit_tests)
set_tests_properties(unit_tests PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${TALLOX_WINE_ENVIRONMENT}")
wine_server_fixture(${TALLOX_WINE_PREFIX})
