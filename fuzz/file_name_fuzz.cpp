// A specification and both extensions: the four result fields are the
// parts of the result, every component is 8.3, and normalising twice
// changes nothing more.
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
  FUZZ_CHECK(result.length() <= specification.size() + 8);  // at most two ".ext" appended
  if (specification.empty()) return 0;
  // The fields, each cut to its width, are the parts of the result.
  const std::string_view whole = result.view();
  const std::size_t lastSeparator = whole.find_last_of(std::string_view("\\:\0", 3));
  const std::string_view lastComponent =
      lastSeparator == std::string_view::npos ? whole : whole.substr(lastSeparator + 1);
  FUZZ_CHECK(whole.starts_with(cmdline::normalisedDirectory.view()));
  FUZZ_CHECK(lastComponent.starts_with(cmdline::normalisedNameExt.view()));
  FUZZ_CHECK(cmdline::normalisedNameExt.view().starts_with(cmdline::normalisedName.view()));
  FUZZ_CHECK(cmdline::normalisedExt.empty() || whole.find(cmdline::normalisedExt.view()) != std::string_view::npos);
  // Extensions are used as given, dots and backslashes included, so the
  // 8.3 shape and a second pass are checked for shortening alone.
  if (!defaultExt.empty() || !forcedExt.empty()) return 0;
  std::size_t component = 0;
  for (char c : result.view()) {
    component = (c == '\\' || c == ':' || c == '\0') ? 0 : component + 1;
    FUZZ_CHECK(component <= 12);
  }
  FUZZ_CHECK(cmdline::normaliseFileName(result, "", "").view() == result.view());
  return 0;
}
