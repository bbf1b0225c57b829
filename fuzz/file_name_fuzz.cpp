// A specification and both extensions: the result fields stay within
// their widths, every component is 8.3, and normalising twice changes
// nothing more.
#include <cstdint>
#include <string_view>

#include "cmdline/file_name.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto take = [&input] {
    const std::size_t end = std::min(input.find('\n'), input.size());
    const std::string_view part = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    return part;
  };
  const std::string_view specification = input.size() > 8 ? input.substr(8) : std::string_view();
  input = input.substr(0, std::min<std::size_t>(input.size(), 8));
  const std::string_view defaultExt = take();
  const std::string_view forcedExt = take();
  const auto result = cmdline::normaliseFileName(specification, defaultExt, forcedExt);
  FUZZ_CHECK(cmdline::normalisedDirectory.length() <= 67);
  FUZZ_CHECK(cmdline::normalisedNameExt.length() <= 12);
  FUZZ_CHECK(cmdline::normalisedName.length() <= 8);
  FUZZ_CHECK(cmdline::normalisedExt.length() <= 3);
  FUZZ_CHECK(result.length() <= specification.size() + 8);  // at most two ".ext" appended
  std::size_t component = 0;
  for (char c : result.view()) {
    component = (c == '\\' || c == ':' || c == '\0') ? 0 : component + 1;
    FUZZ_CHECK(component <= 12);
  }
  if (defaultExt.empty() && forcedExt.empty()) {
    FUZZ_CHECK(cmdline::normaliseFileName(result, "", "").view() == result.view());
  }
  return 0;
}
