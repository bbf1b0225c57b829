// A command tail and a sequence of calls: every result is one whole token
// of its kind, and the tail only ever shrinks.
#include <cstdint>
#include <string_view>

#include "cmdline/parameter_reader.h"
#include "fuzz/fuzz_check.h"
#include "platform/runtime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t calls = data[0];
  const std::string_view tail(reinterpret_cast<const char*>(data + 1), size - 1);
  platform::setCommandTail(tail);
  cmdline::tailCopied = false;
  for (int bit = 0; bit < 8; ++bit) {
    const bool wantSwitch = (calls >> bit) & 1;
    const std::size_t before = cmdline::tailCopied ? cmdline::commandTail.length() : 127;
    const auto result = cmdline::readParameter("", bit == 7 ? "/" : "", wantSwitch);
    FUZZ_CHECK(result.length() <= 127);
    FUZZ_CHECK(cmdline::commandTail.length() + result.length() <= before);
    if (result.empty()) continue;
    FUZZ_CHECK(!(result == "/"));
    FUZZ_CHECK((result.at(1) == '/') == wantSwitch);
    for (std::size_t i = wantSwitch ? 2 : 1; i <= result.length(); ++i) {
      const char c = result.at(i);
      FUZZ_CHECK(c != ' ' && c != '\t' && c != '/');
    }
  }
  return 0;
}
