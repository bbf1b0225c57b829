// The name rules both hosts share: the 8.3 rule, the DOS form and fitting
// policy of host paths, the command tail and the names it gives, and the
// case rule over a tree kept in memory.
#include "platform/named_arguments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "platform/dos_names.h"
#include "platform/name_search.h"
#include "platform/short_string.h"

using namespace platform;

// Checks the name rules through tables of inputs and expected results, from single names up to
// whole searches. The first tests fix how a host path becomes a DOS name and which spelling is
// passed when that name is too long. The next ones build a command tail from arguments, with a
// callback standing in for the host, and then look up which argument a DOS name belongs to. The
// last test searches a tree held in memory, whose directory callbacks answer from sets and maps,
// so case clashes and links do not depend on the file system the tests run on.
TEST(DosNames, EveryComponentIsCutTo83AndEverySeparatorKept) {
  std::string thirtyComponents;
  std::string thirtyShortened;
  for (int i = 0; i < 30; ++i) {
    // One component is 18 characters and its cut form 13, so the 30 of them make 540 characters in
    // and 390 out, both longer than a 255-character string could hold.
    thirtyComponents += "abcdefghijk.lmnop\\";
    thirtyShortened += "abcdefgh.lmn\\";
  }
  struct Case {
    std::string path, shortened, normalised;
  };
  const Case cases[] = {
      {"", "", ""},
      {"verylongfilename.text", "verylong.tex", "VERYLONG.TEX"},
      {"c:\\projects\\longdirectory.name\\readme", "c:\\projects\\longdire.nam\\readme",
       "C:\\PROJECTS\\LONGDIRE.NAM\\README"},
      {"a.b.c", "a.b.c", "A.B.C"},
      {".profile", ".pro", ".PRO"},
      {"..\\data\\x", "..\\data\\x", "..\\DATA\\X"},
      {"x:yyyyyyyyyy:z", "x:yyyyyyyy:z", "X:YYYYYYYY:Z"},
      {"::\\\\", "::\\\\", "::\\\\"},
      {std::string("nul\0padding.text", 16), std::string("nul\0padding.tex", 15), std::string("NUL\0PADDING.TEX", 15)},
      {std::string(65, 'q') + ".ext", "qqqqqqqq", "QQQQQQQQ"},  // the dot lies past the 64th character
      {"caf\x82.txt", "caf\x82.txt", "CAF\x82.TXT"},            // only a-z change case
      {thirtyComponents, thirtyShortened, ""},                  // at any length, past 255
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortenPathComponents(c.path), c.shortened) << c.path;
    // An empty expectation skips this check, which the 30-component row uses: only its shortening
    // is compared.
    if (!c.normalised.empty()) {
      EXPECT_EQ(normalisedDosName(c.path), c.normalised) << c.path;
    }
  }
}

TEST(NamedArguments, AHostSpellingInDosForm) {
  // Blanks go before the cut to eight: "my report" gives "myreport". Cutting first would leave "my
  // repor" and so "myrepor".
  EXPECT_EQ(dosFormOf("docs/my report.text"), "docs\\myreport.tex");
  EXPECT_EQ(dosFormOf("/etc/hostz"), "\\etc\\hostz");
  EXPECT_EQ(dosFormOf("caf\xC3\xA9\tx"), "caf\x82x");
  // The three UTF-8 bytes of one character give a single "?", and the escape byte gives the other.
  EXPECT_EQ(dosFormOf("x\xE2\x97\x8B\x1b[2J"), "x??[2J");  // no control code in the tail
}

TEST(NamedArguments, AFormThatDoesNotFitGivesWayToTheNextSpelling) {
  const std::string long80(80, 'd');  // a component cut to 8, so only a path of many passes 79
  std::string deep;
  // The ten directories take 90 characters once each is cut to "director\", so the deep rows pass
  // 79 characters although the room of 127 would hold them.
  for (int i = 0; i < 10; ++i) deep += "directory/";
  struct Case {
    std::string typed;
    OtherSpellings others;
    // Counts the characters of the DOS form: "docs\a.txt" has 10, so a room of 10 keeps it and 9
    // moves on to the next spelling. An empty spelling in others is passed over.
    std::size_t room;
    std::string passed;
  };
  const Case cases[] = {
      {"docs/a.txt", {"x/a.txt", "a.txt"}, 100, "docs\\a.txt"},
      {"docs/a.txt", {"x/a.txt", "a.txt"}, 10, "docs\\a.txt"},  // just fits the room
      {"docs/a.txt", {"x/a.txt", "a.txt"}, 9, "x\\a.txt"},
      {"docs/a.txt", {"", "a.txt"}, 9, "a.txt"},
      {"docs/a.txt", {"x/a.txt", "a.txt"}, 4, "a.txt"},  // the last component even when the tail cuts it
      {"/" + deep + "report_final.txt", {"b/report_final.txt", "report_final.txt"}, 127, "b\\report_f.txt"},
      {"/" + deep + "report_final.txt", {deep + "report_final.txt", "report_final.txt"}, 127, "report_f.txt"},
      {" ", {"", " "}, 127, "?"},  // blanks alone still make a parameter
  };
  for (const Case& c : cases) EXPECT_EQ(fittingDosForm(c.typed, c.others, c.room), c.passed) << c.typed << c.room;
}

TEST(NamedArguments, TheTailAndTheNamesItsArgumentsGive) {
  const std::vector<std::string> arguments{"/X", "data.txt", "a/b", "my file", "/etc", "/etcz", "missing.txt", ""};
  // The arguments the callback reports as present on the host. This is what separates "/etc",
  // passed on as a path, from "/etcz", left as a switch.
  const std::set<std::string> named{"data.txt", "/etc"};
  std::vector<std::size_t> asked;
  const CommandTail tail = commandTailOf(arguments, "/", [&](std::size_t i) {
    asked.push_back(i);
    return ArgumentOnHost{named.contains(arguments[i]), OtherSpellings{"", arguments[i]}};
  });
  // One blank precedes each argument, so the empty last one shows up as the trailing blank. "a/b"
  // is turned into a path although the host does not have it, since it does not begin with the
  // switch character.
  EXPECT_EQ(tail.text, " /X data.txt a\\b myfile \\etc /etcz missing.txt ");
  // The callback is asked once for each argument, in order, switches and the empty one included.
  EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  struct Expected {
    std::size_t argument;
    std::string dosName;
  };
  // Arguments 0 and 5 are switches and 7 is empty, so they give no parameter. The index kept is
  // that of the argument list, not of the parameter list.
  const Expected expected[] = {{1, "DATA.TXT"}, {2, "A\\B"}, {3, "MYFILE"}, {4, "\\ETC"}, {6, "MISSING.TXT"}};
  // Has to stop the test on a mismatch, because the loop below indexes the parameters by the
  // expected count.
  ASSERT_EQ(tail.parameters.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(tail.parameters[i].argument, expected[i].argument);
    EXPECT_EQ(tail.parameters[i].dosName, expected[i].dosName);
  }
  EXPECT_EQ(argumentNamedBy(tail, "DATA.TXT"), 1u);
  EXPECT_EQ(argumentNamedBy(tail, "data.txt"), 1u);  // one DOS name in any case
  EXPECT_EQ(argumentNamedBy(tail, "\\ETC"), 4u);
  EXPECT_EQ(argumentNamedBy(tail, "ETCZ"), std::nullopt);  // a switch names nothing
  EXPECT_EQ(argumentNamedBy(tail, "OTHER.TXT"), std::nullopt);
}

TEST(NamedArguments, TheFirstArgumentWinsAndTheTailEndCutsTheLast) {
  // Each "/s" takes three characters with its blank, so 40 of them leave 7 of the 127 for the name
  // that follows.
  std::vector<std::string> arguments(40, "/s");  // 120 characters of the tail's 127
  arguments.push_back("verylongfilename.text");
  arguments.push_back("never.asked");
  std::size_t asked = 0;
  const CommandTail tail = commandTailOf(arguments, "/", [&](std::size_t i) {
    ++asked;
    return ArgumentOnHost{i >= 40, OtherSpellings{}};
  });
  // The 41st argument takes the text to 133 characters, past the end of the tail, so the one after
  // it is not asked about.
  EXPECT_EQ(asked, 41u);
  EXPECT_EQ(tail.text.substr(120), " verylong.tex");  // the runtime keeps " verylo" of it
  // The text keeps the whole name, but the parameter is recorded under the part that fits: of the
  // 7 characters left one is the blank, which leaves "VERYLO".
  EXPECT_EQ(argumentNamedBy(tail, "VERYLO"), 40u);
  EXPECT_EQ(argumentNamedBy(tail, "VERYLONG.TEX"), std::nullopt);

  // Both names are cut to PHOTO_20.JPG, so the lookup has two candidates and must give the earlier
  // argument.
  const CommandTail twins = commandTailOf({"photo_2024_02.jpg", "photo_2024_01.jpg"}, "/", [](std::size_t) {
    return ArgumentOnHost{true, OtherSpellings{}};
  });
  EXPECT_EQ(argumentNamedBy(twins, "PHOTO_20.JPG"), 0u);
}

namespace {

// A tree of paths ("a/b"), directories ending in "/", some of them one
// file under two names, some directories not to be listed.
class MemoryTree {
 public:
  MemoryTree(std::set<std::string> entries, std::map<std::string, std::string> sameAs = {},
             std::set<std::string> unlisted = {})
      : entries_(std::move(entries)), sameAs_(std::move(sameAs)), unlisted_(std::move(unlisted)) {}

  // The callbacks hold a pointer to this tree, so it must outlive the result. They take their own
  // copy of joined, because a reference to the local host would dangle after the return.
  HostDirectories directories() const {
    HostDirectories host;
    host.joined = [](const std::string& directory, std::string_view entry) {
      return directory.empty() ? std::string(entry) : directory + "/" + std::string(entry);
    };
    host.exactEntry = [this, joined = host.joined](const std::string& directory,
                                                   std::string_view name) -> std::optional<std::string> {
      const std::string path = joined(directory, name);
      if (exists(path)) return path;
      return std::nullopt;
    };
    host.entriesIgnoringCase = [this, joined = host.joined](const std::string& directory, std::string_view name) {
      std::vector<std::string> found;
      // Only the listing is refused. exactEntry does not look at unlisted_, so an exact name in
      // such a directory is still found.
      if (unlisted_.contains(directory)) return found;
      // The set is walked in byte order, capitals before small letters, so NOTES.TXT comes before
      // Notes.txt and notes.txt. The expected "first listed" path rests on this.
      for (const std::string& entry : entries_) {
        const std::string path = entry.ends_with('/') ? entry.substr(0, entry.size() - 1) : entry;
        const std::size_t slash = path.rfind('/');
        const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
        // Without a slash, npos + 1 wraps to 0 and the whole path is the last component.
        const std::string last = path.substr(slash + 1);
        // The parent must match exactly and only the last component ignores case. Trying
        // directories that differ in case is left to the search.
        if (parent == directory && upcased(ShortString<255>(last)).view() == upcased(ShortString<255>(name)).view()) {
          found.push_back(joined(directory, last));
        }
      }
      return found;
    };
    host.isDirectory = [this](const std::string& path) { return path.empty() || entries_.contains(path + "/"); };
    host.sameFile = [this](const std::string& a, const std::string& b) { return fileOf(a) == fileOf(b); };
    return host;
  }

 private:
  bool exists(const std::string& path) const { return entries_.contains(path) || entries_.contains(path + "/"); }
  // Follows one step of sameAs_ only, so each alias must map straight to the name that stands for
  // the file.
  std::string fileOf(const std::string& path) const {
    const auto alias = sameAs_.find(path);
    return alias == sameAs_.end() ? path : alias->second;
  }
  std::set<std::string> entries_;
  std::map<std::string, std::string> sameAs_;
  std::set<std::string> unlisted_;
};

}  // namespace

TEST(NameSearch, TheExactSpellingElseTheOneWholePathEqualIgnoringCase) {
  const MemoryTree tree(
      {"Sub/", "Sub/f.txt", "SUB/", "SUB/F.TXT", "Sub/only.txt", "notes.txt", "NOTES.TXT", "Notes.txt", "upper.txt",
       "UPPER.TXT", "File/", "FILE", "File/inner", "locked/", "locked/Secret", "a.txt"},
      {{"NOTES.TXT", "notes.txt"}, {"Notes.txt", "notes.txt"}}, {"locked"});
  struct Case {
    std::string name;
    std::string path;  // "": nothing
    // Tells a missing file from a missing directory: "SUB/f.txt" finds no path but has its
    // directory, while "a.txt/x" has neither.
    bool directoryFound;
  };
  const Case cases[] = {
      {"Sub/f.txt", "Sub/f.txt", true},
      {"SUB/F.TXT", "SUB/F.TXT", true},
      {"SUB/f.txt", "", true},  // equal to both ignoring case: nothing
      {"Sub/F.TXT", "", true},
      {"sub/F.txt", "", true},
      {"SUB/ONLY.TXT", "Sub/only.txt", true},  // one path through one of the two directories
      {"Upper.txt", "", true},
      {"upper.txt", "upper.txt", true},
      {"nOtes.txt", "NOTES.TXT", true},  // three entries, one file: the first listed
      {"A.TXT", "a.txt", true},
      {"file/inner", "File/inner", true},        // FILE is no directory
      {"locked/Secret", "locked/Secret", true},  // not to be listed: the exact name still
      {"LOCKED/secret", "", true},
      {"missing/a.txt", "", false},
      {"a.txt/x", "", false},
      {"Sub/", "", true},
      {"", "", true},
      {"Sub//f.txt", "", false},
  };
  for (const Case& c : cases) {
    // The components are views into c.name, which lives through the whole loop step.
    const NameSearch found = searchName("", componentsOf(c.name, "/"), tree.directories());
    EXPECT_EQ(found.path.value_or(""), c.path) << c.name;
    EXPECT_EQ(found.directoryFound, c.directoryFound) << c.name;
  }
  EXPECT_FALSE(searchName("", {}, tree.directories()).path.has_value());  // a root is no file
  // An empty name has no components, rather than a single empty one.
  EXPECT_EQ(componentsOf("", "/").size(), 0u);
  EXPECT_EQ(componentsOf("a\\b/c", "\\/"), (std::vector<std::string_view>{"a", "b", "c"}));
}
