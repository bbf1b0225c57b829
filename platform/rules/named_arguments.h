// The command tail from the host's arguments, and the DOS name each
// argument gives the program: which arguments are host paths, the form a
// host path is passed in, and the argument a DOS name leads back to. One
// rule for both hosts; what the host knows of a path it hands in.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr std::size_t kCommandTailLength = 127;       // what DOS passes of a command line
constexpr std::size_t kFileSpecificationLength = 79;  // what the program keeps of a file name

// A host spelling (UTF-8) as DOS shows it: CP437 ("?" for control codes),
// "\" for "/", blanks left out (they would split the tail), each component
// cut to 8.3 by the one rule of platform/dos_names. Not upper-cased.
std::string dosFormOf(std::string_view hostSpelling);

// Other spellings of the host path an argument stands for (what it names,
// or the argument itself when it names nothing), for when the argument as
// typed does not fit.
struct OtherSpellings {
  std::string fromCurrentDirectory;  // "" when it lies outside the current directory
  std::string lastComponent;
};

// The form a host path is passed in, for the `room` left in the tail: as
// it was typed when that fits the file specification and the room, else
// from the current directory when that fits, else its last component alone
// (which the tail may still cut).
std::string fittingDosForm(std::string_view typed, const OtherSpellings& others, std::size_t room);

// What the host found for one argument.
struct ArgumentOnHost {
  bool named = false;  // it names a host entry, after links
  OtherSpellings others;
};

// One argument that the program may take as its file specification: its
// position among the arguments and the DOS name (platform/dos_names
// normalised, at most 79 characters) that the program opens for it.
struct TailParameter {
  std::size_t argument;
  std::string dosName;
};

struct CommandTail {
  // A space and the arguments joined by spaces, in CP437; the runtime
  // keeps its first 127 characters.
  std::string text;
  std::vector<TailParameter> parameters;  // in the order of the arguments
};

// Builds the tail. `lookUp` is asked once for each argument, in order, as
// long as the tail has room. An argument is a host path when it names a
// host entry, has one of `hostSeparators` after its first character or
// holds a blank: it is passed in its fitting DOS form, one parameter
// whether or not it names anything. Any other argument goes in as typed
// (in CP437); a "/" leading it makes it a switch, which names nothing.
CommandTail commandTailOf(const std::vector<std::string>& arguments, std::string_view hostSeparators,
                          const std::function<ArgumentOnHost(std::size_t argument)>& lookUp);

// The argument a DOS name leads back to: the first parameter of the tail
// whose DOS name it is, as DOS compares names (platform/dos_names).
std::optional<std::size_t> argumentNamedBy(const CommandTail& tail, std::string_view dosName);

}  // namespace platform
