// Key decoding: escape sequences, UTF-8 and plain bytes to PC key codes.
#include "platform/key_decoder.h"

#include "platform/pc_keys.h"
#include "platform/rules/cp437.h"

namespace platform {
namespace {

KeyCodes ordinary(std::uint8_t code) { return KeyCodes{1, {code, 0}}; }
KeyCodes extended(std::uint8_t scanCode) { return KeyCodes{2, {0, scanCode}}; }
KeyCodes noKey() { return KeyCodes{}; }

// Scan codes of the keys that end in "~", by their first parameter.
KeyCodes tildeKey(int number) {
  switch (number) {
    case 1: return extended(scan::home);
    case 2: return extended(scan::insert);
    case 3: return extended(scan::del);
    case 4: return extended(scan::end);
    case 5: return extended(scan::pageUp);
    case 6: return extended(scan::pageDown);
    case 15: return extended(scan::f5);
    case 17: return extended(scan::f6);
    case 18: return extended(scan::f7);
    case 19: return extended(scan::f8);
    case 20: return extended(scan::f9);
    case 21: return extended(scan::f10);
    case 23: return extended(scan::f11);
    case 24: return extended(scan::f12);
    default: return noKey();
  }
}

// Keys named by a final letter: cursor keys, Home and End.
KeyCodes letterKey(int final) {
  switch (final) {
    case 'A': return extended(scan::up);
    case 'B': return extended(scan::down);
    case 'C': return extended(scan::right);
    case 'D': return extended(scan::left);
    case 'H': return extended(scan::home);
    case 'F': return extended(scan::end);
    default: return noKey();
  }
}

}  // namespace

int KeyDecoder::take(int timeoutMs) {
  if (heldByte_ != kNone) {
    const int byte = heldByte_;
    heldByte_ = kNone;
    return byte;
  }
  if (ended_) return ByteSource::kEnded;
  const int byte = source_.next(timeoutMs);
  if (byte == ByteSource::kEnded) ended_ = true;
  return byte;
}

KeyCodes KeyDecoder::decode() {
  const int byte = take(-1);
  if (byte == ByteSource::kEnded) return ordinary(kEscapeKey);
  if (byte < 0) return noKey();  // the wait was interrupted
  switch (byte) {
    case kEscapeKey: return decodeEscape();
    case '\r':
    case '\n': return ordinary(kEnterKey);
    case 127:
    case 8: return ordinary(kBackspaceKey);
    default: break;
  }
  if (byte >= 0xC2 && byte <= 0xF4) return decodeUtf8(byte);
  return ordinary(static_cast<std::uint8_t>(byte));
}

KeyCodes KeyDecoder::decodeEscape() {
  const int next = take(kEscapeWaitMs);
  if (next == '[') return decodeControlSequence();
  if (next == 'O') return decodeSingleShift();
  if (next >= 0) putBack(next);
  return ordinary(kEscapeKey);
}

// ESC [ parameters final. Only the first parameter matters; modifier
// forms such as ESC [ 1 ; 5 A count as the plain key.
KeyCodes KeyDecoder::decodeControlSequence() {
  int firstNumber = 0;
  bool inFirst = true;
  for (;;) {
    const int byte = take(kEscapeWaitMs);
    if (byte < 0) return noKey();
    if (byte >= '0' && byte <= '9') {
      if (inFirst && firstNumber < 1000) firstNumber = firstNumber * 10 + (byte - '0');
      continue;
    }
    if (byte >= 0x20 && byte <= 0x3F) {  // other parameter and intermediate bytes
      inFirst = false;
      continue;
    }
    if (byte >= 0x40 && byte <= 0x7E) return byte == '~' ? tildeKey(firstNumber) : letterKey(byte);
    return noKey();  // a control byte breaks the sequence; it is dropped whole
  }
}

// ESC O final: F1-F4, and Home, End and the cursor keys of terminals in
// application mode.
KeyCodes KeyDecoder::decodeSingleShift() {
  const int byte = take(kEscapeWaitMs);
  if (byte >= 'P' && byte <= 'S') return extended(static_cast<std::uint8_t>(scan::f1 + (byte - 'P')));
  if (byte < 0) return noKey();
  return letterKey(byte);
}

KeyCodes KeyDecoder::decodeUtf8(int lead) {
  const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t value = static_cast<char32_t>(lead & (0x7F >> length));
  for (int i = 1; i < length; ++i) {
    const int byte = take(kEscapeWaitMs);
    if (byte < 0 || (byte & 0xC0) != 0x80) {
      if (byte >= 0) putBack(byte);
      return i == 1 ? ordinary(static_cast<std::uint8_t>(lead)) : noKey();
    }
    value = (value << 6) | static_cast<char32_t>(byte & 0x3F);
  }
  const auto code = unicodeToCp437(value);
  return code ? ordinary(*code) : noKey();
}

}  // namespace platform
