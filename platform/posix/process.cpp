// The POSIX process: start-up, the arguments, and every signal handler.
#include "platform/posix/process.h"

#include <signal.h>

#include "platform/host.h"
#include "platform/posix/host_names.h"
#include "platform/posix/terminal.h"

namespace platform {
namespace {

volatile sig_atomic_t breakSignalled = 0;
volatile sig_atomic_t resizeSignalled = 0;
std::string argumentTail;

void noteBreak(int) { breakSignalled = 1; }
void noteResize(int) { resizeSignalled = 1; }

void endBySignal(int signalNumber) {
  posix::restoreTerminalFromSignal();
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void handle(int signalNumber, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void host::start(int argc, char** argv) {
  handle(SIGINT, noteBreak, 0);  // no restart: a key wait must wake up to act on it
  signal(SIGPIPE, SIG_IGN);      // a closed output is an I/O error, not a kill
  argumentTail = posix::commandTailFromArguments(argc, argv);
}

std::string host::commandTail() { return argumentTail; }

bool host::breakNoted() { return breakSignalled != 0; }
void host::clearBreak() { breakSignalled = 0; }

void posix::restoreTerminalOnEndingSignals() {
  for (int s : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    handle(s, endBySignal, SA_RESETHAND);
}

void posix::watchResize() { handle(SIGWINCH, noteResize, 0); }

bool posix::takeResize() {
  if (resizeSignalled == 0) return false;
  resizeSignalled = 0;
  return true;
}

}  // namespace platform
