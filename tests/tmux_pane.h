// A program run in a tmux pane of a given size: keys sent, the pane read
// back, the shell's exit line and terminal modes shown below it.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// `text` quoted for the shell.
std::string quoted(const std::string& text);

// One tmux server of its own per pane, so tests never meet. The pane runs
// `shellCommand`, then prints "EXIT=" and its exit code, then a line naming
// the terminal's input modes that are on, such as "icanon,echo,".
class TmuxPane {
 public:
  TmuxPane(int columns, int rows, const std::string& shellCommand);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  std::string capture(bool withAttributes = false, bool history = false);
  std::vector<std::string> lines();
  void keys(const std::string& tmuxKeys);
  void resize(int columns, int rows);
  // Sends a signal to the program the pane's shell runs.
  void signalProgram(const std::string& name);
  // Waits until the pane shows `text`; false after 10 seconds.
  bool waitFor(const std::string& text);

 private:
  std::string tmux(const std::string& arguments);
  std::string server_;
};

bool haveTmux();

}  // namespace testing_support
