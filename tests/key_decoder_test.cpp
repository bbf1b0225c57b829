/*
 * Drives KeyDecoder with scripted input and checks the key codes it gives. A ScriptedSource hands
 * out one value at each next call, either a byte or a pause, and reports kEnded once the script is
 * used up. The decoder turns those values into keys, where an extended key is a 0 followed by a
 * second code, and a decode may also give no code at all.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Bytes as a pipe or a terminal delivers them; a pause (kTimedOut) can be
// scripted between bytes, as a terminal shows it.
class ScriptedSource final : public ByteSource {
 public:
  explicit ScriptedSource(std::vector<int> script) : script_(std::move(script)) {}
  int next(int timeoutMs) override {
    lastTimeout = timeoutMs;
    if (at_ >= script_.size()) return kEnded;
    return script_[at_++];
  }
  int lastTimeout = 0;

 private:
  std::vector<int> script_;
  std::size_t at_ = 0;
};

std::vector<int> bytes(const std::string& text) {
  std::vector<int> result;
  // Unsigned, so 0xC3 arrives as 195 and not as a negative number.
  for (unsigned char c : text) result.push_back(c);
  return result;
}

// The codes a whole script decodes to, until the first Escape of the end.
std::vector<int> decodeAll(std::vector<int> script) {
  ScriptedSource source(std::move(script));
  KeyDecoder decoder(source);
  std::vector<int> codes;
  while (true) {
    const KeyCodes key = decoder.decode();
    // Both conditions are needed: an Escape typed before the end is kept as a key, as in the case
    // of Escape then x, and a decode without codes adds nothing and goes on.
    if (decoder.ended() && key.count == 1 && key.codes[0] == 27) break;
    for (int i = 0; i < key.count; ++i) codes.push_back(key.codes[i]);
  }
  return codes;
}

}  // namespace

TEST(KeyDecoder, TranslatesTheKeyTable) {
  struct Case {
    const char* bytes;
    std::vector<int> codes;
  };
  // A sequence that stands for no key here, such as \x1b[99~, is consumed whole and gives no
  // codes. UTF-8 é becomes 0x82 and the euro sign nothing, while a lone 0xE9 passes as it is and
  // does not swallow the a after it; that literal is split because a would be read as another hex
  // digit.
  const Case cases[] = {
      {"a", {'a'}},
      {"\r", {13}},
      {"\n", {13}},
      {"\x7f", {8}},
      {"\x08", {8}},
      {"\x03", {3}},
      {"\x1b[A", {0, 72}},
      {"\x1b[B", {0, 80}},
      {"\x1b[C", {0, 77}},
      {"\x1b[D", {0, 75}},
      {"\x1b[H", {0, 71}},
      {"\x1bOH", {0, 71}},
      {"\x1b[1~", {0, 71}},
      {"\x1b[F", {0, 79}},
      {"\x1bOF", {0, 79}},
      {"\x1b[4~", {0, 79}},
      {"\x1b[2~", {0, 82}},
      {"\x1b[3~", {0, 83}},
      {"\x1b[5~", {0, 73}},
      {"\x1b[6~", {0, 81}},
      {"\x1bOP", {0, 59}},
      {"\x1bOS", {0, 62}},
      {"\x1b[15~", {0, 63}},
      {"\x1b[17~", {0, 64}},
      {"\x1b[18~", {0, 65}},
      {"\x1b[19~", {0, 66}},
      {"\x1b[20~", {0, 67}},
      {"\x1b[21~", {0, 68}},
      {"\x1b[23~", {0, 133}},
      {"\x1b[24~", {0, 134}},
      {"\x1b[1;5A", {0, 72}},
      {"\x1b[99~", {}},
      {"\x1b[1;5Z", {}},
      {"\xc3\xa9", {0x82}},
      {"\xe2\x82\xac", {}},
      {"\xe9"
       "a",
       {0xE9, 'a'}},
      {"\x1b"
       "x",
       {27, 'x'}},
      {"\x1b\x1b[A", {27, 0, 72}},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeAll(bytes(c.bytes)), c.codes) << c.bytes;
}

TEST(KeyDecoder, EndOfInputIsEscapeAgainAndAgain) {
  ScriptedSource source(bytes("q"));
  KeyDecoder decoder(source);
  EXPECT_EQ(decoder.decode().codes[0], 'q');
  // The end keeps answering Escape, so a caller that reads on still gets a key each time.
  for (int i = 0; i < 3; ++i) {
    const KeyCodes key = decoder.decode();
    EXPECT_EQ(key.count, 1);
    EXPECT_EQ(key.codes[0], 27);
  }
  EXPECT_TRUE(decoder.ended());
}

TEST(KeyDecoder, ALoneEscapeIsToldByAPause) {
  // Escape, a pause longer than the wait, then "[A" typed as two keys.
  ScriptedSource source({27, ByteSource::kTimedOut, '[', 'A'});
  KeyDecoder decoder(source);
  const KeyCodes escape = decoder.decode();
  EXPECT_EQ(source.lastTimeout, KeyDecoder::kEscapeWaitMs);
  EXPECT_EQ(escape.count, 1);
  EXPECT_EQ(escape.codes[0], 27);
  EXPECT_EQ(decoder.decode().codes[0], '[');
  EXPECT_EQ(decoder.decode().codes[0], 'A');
}

TEST(KeyDecoder, ASequenceCutByAPauseIsDroppedWhole) {
  EXPECT_EQ(decodeAll({27, '[', '1', ByteSource::kTimedOut, 'x'}), (std::vector<int>{'x'}));
}

TEST(KeyDecoder, AnInterruptedWaitGivesNoKey) {
  ScriptedSource source({ByteSource::kTimedOut, 'z'});
  KeyDecoder decoder(source);
  // A pause with no sequence begun is no key at all, and it does not end the input: the next call
  // gives z.
  EXPECT_EQ(decoder.decode().count, 0);
  EXPECT_EQ(decoder.decode().codes[0], 'z');
}
