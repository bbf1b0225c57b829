// The program's facts for the script front, in UTF-8.
#include "app/script_facts.h"

#include <string_view>

#include "app/char_table.h"
#include "console/title_banner.h"
#include "platform/rules/cp437.h"

namespace app {
namespace {

std::string utf8Of(std::string_view cp437) {
  std::string utf8;
  // The cast keeps codes from 128 up from turning negative where char is signed.
  for (const char c : cp437) utf8.append(platform::cp437ToUtf8(static_cast<std::uint8_t>(c)));
  return utf8;
}

std::string plainField(const platform::ShortString<255>& field) {
  return utf8Of(console::descramble(field, console::productKey).view());
}

}  // namespace

std::string plainDisplayName(std::uint8_t code) {
  // Built on the first call and only read afterwards, so the 256 calls from scriptFacts share one
  // table.
  static const CharTable names = [] {
    CharTable table;
    buildCharTable(table);
    return table;
  }();
  std::string_view name = names.rows[code].name.view();
  name.remove_prefix(name.find_first_not_of(' '));
  // The leading spaces are gone by now: "  AB   " has become "AB   ", size 5 with its last
  // non-space at index 1, so 5 - 1 - 1 = 3 characters go. Both trims need a name with a non-space
  // character.
  name.remove_suffix(name.size() - 1 - name.find_last_not_of(' '));
  return utf8Of(name);
}

script::ProgramFacts scriptFacts() {
  const console::ProductInfo& info = console::productInfo;
  script::ProgramFacts facts;
  facts.product =
      plainField(info.productName) + " " + plainField(info.version) + " (" + plainField(info.releaseDate) + ")";
  for (int code = 0; code < 256; ++code) {
    facts.names[static_cast<std::size_t>(code)] = plainDisplayName(static_cast<std::uint8_t>(code));
  }
  return facts;
}

}  // namespace app
