// Key bytes from the console's key events, or from a byte stream (a pipe,
// a file) read on a thread of its own so that a break wakes the wait.
#include <windows.h>

#include <memory>
#include <mutex>
#include <string>

#include "platform/host.h"
#include "platform/windows/process.h"
#include "platform/windows/redirection.h"
#include "platform/windows/wide_text.h"

namespace platform {
namespace {

// The bytes of the keys the decoder knows, by virtual key, for key events
// that carry no character (wine's console sends Escape so).
const char* sequenceOfKey(WORD virtualKey) {
  switch (virtualKey) {
    case VK_ESCAPE: return "\x1b";
    case VK_RETURN: return "\r";
    case VK_BACK: return "\b";
    case VK_TAB: return "\t";
    case VK_UP: return "\x1b[A";
    case VK_DOWN: return "\x1b[B";
    case VK_RIGHT: return "\x1b[C";
    case VK_LEFT: return "\x1b[D";
    case VK_HOME: return "\x1b[H";
    case VK_END: return "\x1b[F";
    case VK_INSERT: return "\x1b[2~";
    case VK_DELETE: return "\x1b[3~";
    case VK_PRIOR: return "\x1b[5~";
    case VK_NEXT: return "\x1b[6~";
    case VK_F1: return "\x1bOP";
    case VK_F2: return "\x1bOQ";
    case VK_F3: return "\x1bOR";
    case VK_F4: return "\x1bOS";
    case VK_F5: return "\x1b[15~";
    case VK_F6: return "\x1b[17~";
    case VK_F7: return "\x1b[18~";
    case VK_F8: return "\x1b[19~";
    case VK_F9: return "\x1b[20~";
    case VK_F10: return "\x1b[21~";
    case VK_F11: return "\x1b[23~";
    case VK_F12: return "\x1b[24~";
    default: return "";  // Shift, Ctrl, Alt and the like alone are no key
  }
}

// One key press as bytes: a character as UTF-8, any other key as its sequence.
std::string bytesOfKey(const KEY_EVENT_RECORD& key) {
  const wchar_t character = key.uChar.UnicodeChar;
  if (character == 0) return sequenceOfKey(key.wVirtualKeyCode);
  if (character >= 0xD800 && character <= 0xDFFF) return std::string();  // CP437 has nothing beyond the BMP
  return windows::utf8FromWide(std::wstring_view(&character, 1));
}

// What the stream's reading thread has read and not yet handed over.
struct StreamBuffer {
  std::mutex lock;
  std::string bytes;
  bool finished = false;
  HANDLE arrived = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ~StreamBuffer() { CloseHandle(arrived); }
};

void readStream(HANDLE input, std::shared_ptr<StreamBuffer> buffer) {
  for (;;) {
    char chunk[256];
    DWORD n = 0;
    const bool read = ReadFile(input, chunk, sizeof chunk, &n, nullptr) != 0 && n > 0;
    const std::lock_guard guard(buffer->lock);
    if (read) {
      buffer->bytes.append(chunk, n);
    } else {
      buffer->finished = true;
    }
    SetEvent(buffer->arrived);
    if (!read) return;
  }
}

struct ReaderStart {
  HANDLE input;
  std::shared_ptr<StreamBuffer> buffer;
};

DWORD WINAPI readStreamThread(void* parameter) {
  const std::unique_ptr<ReaderStart> start(static_cast<ReaderStart*>(parameter));
  readStream(start->input, start->buffer);
  return 0;
}

class KeyInput {
 public:
  int next(int timeoutMs) {
    for (;;) {
      if (at_ < bytes_.size()) return static_cast<unsigned char>(bytes_[at_++]);
      bytes_.clear();
      at_ = 0;
      if (ended_) return host::kEnded;
      // A console delivers the whole of each key at once: nothing more of
      // it will come, so a wait for the rest of one ends at once.
      if (isConsole() && timeoutMs >= 0) return host::kTimedOut;
      if (!waitForBytes()) return host::kTimedOut;
    }
  }

  void use(HANDLE input) {
    input_ = input;
    kind_ = Kind::unknown;
    stream_.reset();
    forgetReader();
    bytes_.clear();
    at_ = 0;
    ended_ = false;
  }

  HANDLE handle() const { return input_; }

  void discard() {
    bytes_.clear();
    at_ = 0;
    if (isConsole()) FlushConsoleInputBuffer(input_);
    if (stream_) {
      const std::lock_guard guard(stream_->lock);
      stream_->bytes.clear();
    }
  }

 private:
  enum class Kind { unknown, console, stream };

  bool isConsole() {
    DWORD mode = 0;
    if (kind_ == Kind::unknown) kind_ = GetConsoleMode(input_, &mode) ? Kind::console : Kind::stream;
    return kind_ == Kind::console;
  }

  // Fills bytes_, or notes the end; false when a break or a console
  // resize woke the wait instead.
  bool waitForBytes() { return isConsole() ? waitForConsoleKeys() : waitForStreamBytes(); }

  bool waitForConsoleKeys() {
    const HANDLE waited[] = {input_, windows::breakEvent()};
    if (WaitForMultipleObjects(2, waited, FALSE, INFINITE) != WAIT_OBJECT_0) return false;
    INPUT_RECORD records[64];
    DWORD n = 0;
    if (!ReadConsoleInputW(input_, records, 64, &n)) {
      ended_ = true;
      return true;
    }
    bool resized = false;
    for (DWORD i = 0; i < n; ++i) {
      if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) resized = true;
      if (records[i].EventType != KEY_EVENT || !records[i].Event.KeyEvent.bKeyDown) continue;
      const std::string key = bytesOfKey(records[i].Event.KeyEvent);
      for (WORD repeat = 0; repeat < records[i].Event.KeyEvent.wRepeatCount; ++repeat) bytes_ += key;
    }
    return !(resized && bytes_.empty());
  }

  // A reading thread says "finished" before it ends; one that ended
  // without a word was lost as it started (wine on a loaded machine does
  // that), and one more takes its place.
  bool waitForStreamBytes() {
    if (!stream_) {
      stream_ = std::make_shared<StreamBuffer>();
      startReader();
    }
    const HANDLE waited[] = {stream_->arrived, windows::breakEvent(), reader_};
    const DWORD woke = WaitForMultipleObjects(reader_ != nullptr ? 3 : 2, waited, FALSE, INFINITE);
    if (woke != WAIT_OBJECT_0 && woke != WAIT_OBJECT_0 + 2) return false;
    const std::lock_guard guard(stream_->lock);
    if (woke == WAIT_OBJECT_0 + 2 && stream_->bytes.empty() && !stream_->finished) {
      startReader();
      return true;
    }
    bytes_.swap(stream_->bytes);
    ended_ = bytes_.empty() && stream_->finished;
    if (!stream_->finished) ResetEvent(stream_->arrived);
    return true;
  }

  // Reads the stream into stream_ on a thread of its own. Without one no
  // key can come: the input has ended (no other thread has this buffer).
  void startReader() {
    forgetReader();
    auto* start = new ReaderStart{input_, stream_};
    reader_ = CreateThread(nullptr, 0, readStreamThread, start, 0, nullptr);
    if (reader_ != nullptr) return;
    delete start;
    stream_->finished = true;
    SetEvent(stream_->arrived);
  }

  // The thread reads on, or ends, by itself.
  void forgetReader() {
    if (reader_ != nullptr) CloseHandle(reader_);
    reader_ = nullptr;
  }

  HANDLE input_ = GetStdHandle(STD_INPUT_HANDLE);
  Kind kind_ = Kind::unknown;
  std::shared_ptr<StreamBuffer> stream_;  // the reading thread's, once it runs
  HANDLE reader_ = nullptr;               // that thread
  std::string bytes_;
  std::size_t at_ = 0;
  bool ended_ = false;
};

KeyInput keys;

}  // namespace

int host::readKeyByte(int timeoutMs) { return keys.next(timeoutMs); }

void host::discardPendingKeys() { keys.discard(); }

void windows::useKeyInput(HANDLE input) { keys.use(input); }

HANDLE windows::keyInput() { return keys.handle(); }

}  // namespace platform
