// tmux panes for the terminal tests.
#include "tests/tmux_pane.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testing_support {
namespace {

// Returns what the command writes to its standard output. The exit status is dropped, and a pipe
// that cannot be opened gives an empty string.
std::string shellOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  pclose(pipe);
  return output;
}

// stty writes a mode that is off with a leading minus. With one word to a line, grep -x takes
// "echo" but not "-echo".
const std::string kTerminalModes = "stty -a | tr ' ;' '\\n\\n' | grep -x -e echo -e icanon | tr '\\n' ,";

// Together with the process id this gives each pane a server name of its own, also when test
// programs run side by side.
int panesMade = 0;

}  // namespace

std::string quoted(const std::string& text) {
  std::string result = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds \' and opens
  // it again: it's becomes 'it'\''s'.
  for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

TmuxPane::TmuxPane(int columns, int rows, const std::string& shellCommand)
    : server_("tallox-test-" + std::to_string(getpid()) + "-" + std::to_string(panesMade++)) {
  // The closing sleep keeps the pane open for captures after the program has ended.
  tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
       quoted(shellCommand + "; echo EXIT=$?; " + kTerminalModes + "; sleep 600"));
}

TmuxPane::~TmuxPane() { tmux("kill-server"); }

std::string TmuxPane::capture(bool withAttributes, bool history) {
  return tmux(std::string("capture-pane -p") + (withAttributes ? " -e" : "") + (history ? " -S -100" : ""));
}

void TmuxPane::keys(const std::string& tmuxKeys) { tmux("send-keys " + tmuxKeys); }

void TmuxPane::resize(int columns, int rows) {
  tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

void TmuxPane::signalProgram(const std::string& name) {
  // The pane's process is the shell; pkill -P then picks that shell's children.
  const std::string shellPid = tmux("display-message -p '#{pane_pid}'");
  shellOutput("pkill -" + name + " -P " + shellPid);
}

bool TmuxPane::waitFor(const std::string& text) {
  // 200 rounds with 50 ms of sleep make the 10 seconds, plus the time the captures take.
  for (int i = 0; i < 200; ++i) {
    if (capture().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::vector<std::string> TmuxPane::lines() {
  std::vector<std::string> result;
  const std::string text = capture();
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    result.push_back(text.substr(start, end - start));
  }
  return result;
}

std::string TmuxPane::tmux(const std::string& arguments) {
  return shellOutput("tmux -L " + server_ + " " + arguments + " 2>&1");
}

bool haveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

}  // namespace testing_support
