// tmux panes for the terminal tests.
#include "tests/support/tmux_pane.h"

#include <cstdio>
#include <cstdlib>

namespace testing_support {

// Drives tmux through shell commands: the pane's methods build arguments, tmux() adds the pane's
// own socket, and shellOutput() runs the line and collects its text. In the modes command, one
// word per line lets grep -x match "echo" but not "-echo".
const std::string kTerminalModes =
    "stty -a | tr ' ;' '\\n\\n' | grep -x -e echo -e icanon | tr '\\n' ,; echo '[modes]'";

std::string shellOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  pclose(pipe);
  return output;
}

std::string quoted(const std::string& text) {
  std::string result = "'";
  // Nothing can be escaped inside single quotes, so each quote closes the string, stands escaped
  // and reopens it: it's becomes 'it'\''s'.
  for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  // Only text ended by a newline counts: "a\nb" gives just "a".
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    result.push_back(text.substr(start, end - start));
  }
  return result;
}

TmuxPane::TmuxPane(int columns, int rows, const std::string& shellCommand) {
  // $? is read before another command can replace it; the sleep keeps the pane open for reading.
  tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
       quoted(shellCommand + "; echo EXIT=$?; " + kTerminalModes + "; sleep 600"));
}

TmuxPane::~TmuxPane() { tmux("kill-server"); }

std::string TmuxPane::capture(bool withAttributes, bool history) {
  return tmux(std::string("capture-pane -p") + (withAttributes ? " -e" : "") + (history ? " -S -1000" : ""));
}

void TmuxPane::keys(const std::string& tmuxKeys) { tmux("send-keys " + tmuxKeys); }

// With -l a word such as "Space" is typed as letters, so Enter needs a send-keys of its own.
void TmuxPane::typeLine(const std::string& line) { tmux("send-keys -l " + quoted(line) + " \\; send-keys Enter"); }

void TmuxPane::resize(int columns, int rows) {
  tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

std::string TmuxPane::format(const std::string& text) {
  std::string value = tmux("display-message -p " + quoted(text));
  if (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

// Two shells read this: the inner quotes serve the one tmux starts for cat, the outer ones the one
// that runs tmux.
void TmuxPane::recordOutput(const std::string& path) { tmux("pipe-pane -o " + quoted("cat >> " + quoted(path))); }

void TmuxPane::signalProgram(const std::string& name) {
  // -P picks children of the pane's process, so the shell itself gets no signal.
  shellOutput("pkill -" + name + " -P " + format("#{pane_pid}"));
}

std::string TmuxPane::tmux(const std::string& arguments) {
  return shellOutput("TMUX_TMPDIR=" + quoted(socketDir_.path()) + " tmux -S " + quoted(socketDir_.path() + "/tmux") +
                     " " + arguments + " 2>&1");
}

bool haveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

}  // namespace testing_support
