# The tests of the Windows build, run under wine by ctest: the unit tests
# that need no POSIX plumbing (the console fixture has a Windows form),
# and the Windows host's own. GoogleTest is built from Debian's sources
# with the cross compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_executable(unit_tests
  tests/short_string_test.cpp
  tests/char_table_test.cpp
  tests/command_options_test.cpp
  tests/count_kernel_checks.cpp
  tests/count_kernel_test.cpp
  tests/counting_pass_test.cpp
  tests/cp437_test.cpp
  tests/pc_console_test.cpp
  tests/key_decoder_test.cpp
  tests/frequency_order_test.cpp
  tests/attributes_test.cpp
  tests/markup_writer_test.cpp
  tests/key_prompt_test.cpp
  tests/title_banner_test.cpp
  tests/parameter_reader_test.cpp
  tests/file_name_test.cpp
  tests/views_test.cpp
  tests/windows_host_test.cpp
  tests/console_plumbing_windows.cpp
)
target_link_libraries(unit_tests PRIVATE tallox_app gtest gtest_main)
target_compile_options(unit_tests PRIVATE ${TALLOX_WARNINGS})
add_test(NAME unit_tests COMMAND unit_tests)

foreach(target parameter_reader file_name markup_writer key_decoder)
  add_executable(fuzz_replay_${target} fuzz/${target}_fuzz.cpp fuzz/replay_main.cpp)
  target_link_libraries(fuzz_replay_${target} PRIVATE tallox_app)
  add_test(NAME fuzz_replay_${target} COMMAND fuzz_replay_${target} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${target})
endforeach()
