// Turns the bytes a terminal or a pipe delivers into PC keyboard codes.
#pragma once

#include <cstdint>

namespace platform {

// Where the decoder's bytes come from. `next` waits at most `timeoutMs`
// (a pipe may wait longer: it has no timing to tell keys apart) and
// returns a byte 0-255, kTimedOut or kEnded.
class ByteSource {
 public:
  static constexpr int kTimedOut = -1;
  static constexpr int kEnded = -2;
  virtual int next(int timeoutMs) = 0;

 protected:
  ~ByteSource() = default;
};

// One key as the PC keyboard gives it: an ordinary key is one code, an
// extended key is 0 followed by its scan code.
struct KeyCodes {
  std::uint8_t count = 0;  // 0 when the bytes stood for no key
  std::uint8_t codes[2] = {0, 0};
};

class KeyDecoder {
 public:
  // How long a lone Escape waits for the rest of an escape sequence.
  static constexpr int kEscapeWaitMs = 25;

  explicit KeyDecoder(ByteSource& source) : source_(source) {}

  // Decodes the bytes of one key. End of input reads as Escape, so every
  // run that waits for keys ends by itself.
  KeyCodes decode();

  // True once the source has reported its end.
  bool ended() const { return ended_; }

  // Forgets a byte held back from the previous key.
  void discardPending() { heldByte_ = kNone; }

  // Starts over on a fresh source.
  void restart() {
    heldByte_ = kNone;
    ended_ = false;
  }

 private:
  static constexpr int kNone = -3;

  int take(int timeoutMs);
  void putBack(int byte) { heldByte_ = byte; }
  KeyCodes decodeEscape();
  KeyCodes decodeControlSequence();
  KeyCodes decodeSingleShift();
  KeyCodes decodeUtf8(int lead);

  ByteSource& source_;
  int heldByte_ = kNone;
  bool ended_ = false;
};

}  // namespace platform
