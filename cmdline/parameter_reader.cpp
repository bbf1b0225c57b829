// The parameter reader: scan, remove, and if need be ask.
#include "cmdline/parameter_reader.h"

#include "platform/pc_console.h"
#include "platform/runtime.h"

namespace cmdline {

using platform::ShortString;

// Hands out parameters by cutting tokens from one shared working copy of the command tail, filled
// on the first call. takeToken removes the first token of the wanted kind and leaves the others in
// order for later calls. When none is left, a typed answer is put into the same copy and parsed by
// the same route.
ShortString<127> commandTail;
bool tailCopied = false;

namespace {

bool isParameterDelimiter(char c) { return c == '\t' || c == ' ' || c == '/'; }

void writeDefaultAnswer(const ShortString<127>& defaultText) {
  platform::highIntensity();
  platform::writeText("[");
  platform::lowIntensity();
  platform::writeText(defaultText.view());
  platform::highIntensity();
  platform::writeText("] ");
  platform::lowIntensity();
}

// Takes the first token of the kind asked for out of commandTail.
ShortString<127> takeToken(bool wantSwitch) {
  const std::size_t length = commandTail.length();
  std::size_t i = 1;
  std::size_t start = 1;
  ShortString<127> result;
  for (;;) {
    result = ShortString<127>();
    while (i <= length && isParameterDelimiter(commandTail.at(i))) ++i;
    start = i;
    // The scan skipped the slash as a delimiter, so it is taken back here: "/S FILE" gives "/S"
    // with start 1, and the erase leaves " FILE".
    if (i != 1 && i <= length && commandTail.at(i - 1) == '/') {
      result.append('/');
      start = i - 1;
    }
    while (i <= length && !isParameterDelimiter(commandTail.at(i))) result.append(commandTail.at(i++));
    // At the end of the tail start equals i, so the erase removes nothing.
    if (result.empty()) break;
    const bool isSwitch = result.at(1) == '/';
    if (isSwitch == wantSwitch) break;
  }
  commandTail.erase(start, i - start);
  return result;
}

}  // namespace

ShortString<127> readParameter(const ShortString<127>& prompt, const ShortString<127>& defaultText, bool wantSwitch) {
  if (!tailCopied) commandTail = platform::commandTail();
  tailCopied = true;
  ShortString<127> result = takeToken(wantSwitch);
  if (!result.empty() || wantSwitch) return result;
  for (;;) {
    if (!prompt.empty()) {
      platform::writeText(prompt.view());
      if (!defaultText.empty() && !(defaultText == "/")) writeDefaultAnswer(defaultText);
      const ShortString<126> line = platform::readLine();
      // Further words of the answer stay in the tail for later calls.
      commandTail = line + commandTail;
      // The empty prompt keeps this inner call from asking again.
      result = readParameter("", "", false);
    }
    if (result.empty()) result = defaultText;
    if (!(result == "/")) return result;
    if (prompt.empty() || platform::keyInputEnded()) return ShortString<127>();
  }
}

}  // namespace cmdline
