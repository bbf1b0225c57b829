// Any byte stream, with pauses where byte 0xFF stands, ends in keys: each
// key takes at least one byte, and the end reads as Escape.
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "platform/key_decoder.h"

namespace {

class FuzzSource final : public platform::ByteSource {
 public:
  FuzzSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  int next(int) override {
    if (at_ >= size_) return kEnded;
    const std::uint8_t byte = data_[at_++];
    return byte == 0xFF ? kTimedOut : byte;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSource source(data, size);
  platform::KeyDecoder decoder(source);
  std::size_t keys = 0;
  while (!decoder.ended()) {
    const platform::KeyCodes key = decoder.decode();
    FUZZ_CHECK(key.count <= 2);
    FUZZ_CHECK(key.count != 2 || key.codes[0] == 0);
    FUZZ_CHECK(++keys <= size + 1);
  }
  const platform::KeyCodes afterEnd = decoder.decode();
  FUZZ_CHECK(afterEnd.count == 1 && afterEnd.codes[0] == 27);
  return 0;
}
