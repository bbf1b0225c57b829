// A program run in a tmux pane of a given size: keys sent, the pane read
// back, the shell's exit line and terminal modes shown below it.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temporary_directory.h"

namespace testing_support {

// `text` quoted for the shell.
std::string quoted(const std::string& text);

// What a shell command writes to standard output.
std::string shellOutput(const std::string& command);

std::vector<std::string> splitLines(const std::string& text);

// A shell command that prints one line naming the input modes that are
// on, and then kModesShown: "icanon,echo,[modes]".
extern const std::string kTerminalModes;
inline constexpr const char* kModesShown = "[modes]";

// One tmux server of its own per pane, on a socket in a directory of its
// own, so tests never meet and leave nothing behind. The pane runs
// `shellCommand`, then prints "EXIT=" and its exit code, then the line of
// kTerminalModes.
class TmuxPane {
 public:
  TmuxPane(int columns, int rows, const std::string& shellCommand);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  // An interactive shell with job control, prompting with kPrompt.
  static constexpr const char* kInteractiveShell = "env PS1='shell>' bash --norc --noprofile -i";
  static constexpr const char* kPrompt = "shell>";

  std::string capture(bool withAttributes = false, bool history = false);
  std::vector<std::string> lines() { return splitLines(capture()); }
  void keys(const std::string& tmuxKeys);
  // Types a line into the pane's shell and presses Enter.
  void typeLine(const std::string& line);
  void resize(int columns, int rows);
  // A tmux format of the pane, such as "#{wrap_flag}".
  std::string format(const std::string& text);
  // Everything the pane's programs write from now on, appended to the
  // file at `path` as it arrives (escape sequences and all).
  void recordOutput(const std::string& path);
  // Sends a signal to the program the pane's shell runs.
  void signalProgram(const std::string& name);
  // Waits until `condition` holds; false after `seconds`.
  template <typename Condition>
  bool waitUntil(Condition condition, int seconds = 20) {
    for (int i = 0; i < 20 * seconds; ++i) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Waits until the pane shows `text`; false after 20 seconds.
  bool waitFor(const std::string& text) {
    return waitUntil([&] { return capture().find(text) != std::string::npos; });
  }

 private:
  std::string tmux(const std::string& arguments);
  TemporaryDirectory socketDir_;
};

bool haveTmux();

}  // namespace testing_support
