// The command tail from the host's arguments and the names they give.
#include "platform/rules/named_arguments.h"

#include <algorithm>

#include "platform/rules/cp437.h"
#include "platform/rules/dos_names.h"

namespace platform {
namespace {

// Builds the one text line DOS passes to a program from the host's arguments, and keeps beside it
// the DOS name the program will open for each possible file. commandTailOf decides path or plain
// word, lets fittingDosForm choose a path's spelling, and records the name of what fits.
// argumentNamedBy puts its query through the same normalisation, so a name the program opens leads
// back to the host argument.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The separator search starts at the second character, so "/x" stays a switch while "a/b" is a
// path.
bool isHostPath(std::string_view argument, bool named, std::string_view hostSeparators) {
  return named || argument.find_first_of(hostSeparators, 1) != std::string_view::npos ||
         argument.find_first_of(" \t") != std::string_view::npos;
}

// What the program opens for a parameter: its first 79 characters as DOS takes them.
std::string dosNameOfParameter(std::string_view parameter) {
  return normalisedDosName(parameter.substr(0, kFileSpecificationLength));
}

}  // namespace

std::string dosFormOf(std::string_view hostSpelling) {
  std::string unsplit;
  for (char c : hostSpelling) {
    if (!isBlank(c)) unsplit.push_back(c);
  }
  // Conversion precedes the cut, as 8.3 counts bytes and an accented letter takes two or more in
  // UTF-8. The slashes must be turned first too, because shortening splits only at NUL, ":" and
  // "\".
  std::string form = utf8ToCp437(unsplit);
  std::replace(form.begin(), form.end(), '/', '\\');
  return shortenPathComponents(form);
}

std::string fittingDosForm(std::string_view typed, const OtherSpellings& others, std::size_t room) {
  const std::size_t fits = std::min(room, kFileSpecificationLength);
  const auto fitting = [fits](const std::string& form) { return !form.empty() && form.size() <= fits; };
  const std::string asTyped = dosFormOf(typed);
  if (fitting(asTyped)) return asTyped;
  const std::string fromHere = dosFormOf(others.fromCurrentDirectory);
  if (fitting(fromHere)) return fromHere;
  const std::string alone = dosFormOf(others.lastComponent);
  if (!alone.empty()) return alone;
  return asTyped.empty() ? "?" : asTyped;  // a name of blanks alone still needs a parameter
}

CommandTail commandTailOf(const std::vector<std::string>& arguments, std::string_view hostSeparators,
                          const std::function<ArgumentOnHost(std::size_t argument)>& lookUp) {
  CommandTail tail;
  for (std::size_t i = 0; i < arguments.size() && tail.text.size() < kCommandTailLength; ++i) {
    const std::string& argument = arguments[i];
    tail.text += ' ';
    const std::size_t room = kCommandTailLength - tail.text.size();
    if (room == 0) break;
    const ArgumentOnHost found = lookUp(i);
    const bool hostPath = isHostPath(argument, found.named, hostSeparators);
    const std::string form = hostPath ? fittingDosForm(argument, found.others, room) : utf8ToCp437(argument);
    // The recorded name must be what survives the tail's end: with 6 characters left,
    // "LONGNAME.TXT" is recorded as "LONGNA", though the text takes the whole form.
    const std::string_view kept = std::string_view(form).substr(0, room);
    if (!kept.empty() && (hostPath || argument.front() != '/')) {
      tail.parameters.push_back(TailParameter{i, dosNameOfParameter(kept)});
    }
    tail.text += form;
  }
  return tail;
}

std::optional<std::size_t> argumentNamedBy(const CommandTail& tail, std::string_view dosName) {
  const std::string wanted = dosNameOfParameter(dosName);
  for (const TailParameter& parameter : tail.parameters) {
    if (parameter.dosName == wanted) return parameter.argument;
  }
  return std::nullopt;
}

}  // namespace platform
