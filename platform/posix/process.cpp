// The POSIX process: start-up with its standard streams and the command
// tail, and every signal handler.
#include "platform/posix/process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host.h"
#include "platform/posix/host_names.h"

namespace platform {
namespace {

volatile sig_atomic_t breakSignalled = 0;
volatile sig_atomic_t resizeSignalled = 0;
volatile sig_atomic_t stopSignalled = 0;
volatile sig_atomic_t continueSignalled = 0;
// Each noted signal also writes a byte here, so a key wait that began just
// after the program last looked at the notes still wakes up for it.
int wakeRead = -1;
int wakeWrite = -1;
std::string argumentTail;
posix::SignalSafeRestore restoreBeforeEnding = nullptr;  // set before its handlers are

// Every signal whose default action ends the process, but SIGINT (Ctrl-Break,
// only noted), SIGPIPE (ignored: a closed output is an I/O error) and
// SIGKILL (which cannot be caught); the real-time signals come on top.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef __linux__
    SIGIO,     SIGPWR,  // elsewhere these are ignored by default
#endif
};

void wakeKeyWait() {
  if (wakeWrite < 0) return;
  const int saved = errno;
  const char byte = 0;
  (void)!write(wakeWrite, &byte, 1);  // a full pipe already wakes it
  errno = saved;
}

void noteBreak(int) {
  breakSignalled = 1;
  wakeKeyWait();
}
void noteResize(int) {
  resizeSignalled = 1;
  wakeKeyWait();
}
void noteStop(int) {
  stopSignalled = 1;
  wakeKeyWait();
}
void noteContinue(int) {
  continueSignalled = 1;
  wakeKeyWait();
}

void openWakePipe() {
  int ends[2];
  if (pipe(ends) != 0) return;  // then only the signal's own EINTR wakes a wait
  for (const int end : ends) {
    fcntl(end, F_SETFD, FD_CLOEXEC);
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
  }
  wakeRead = ends[0];
  wakeWrite = ends[1];
}

void endBySignal(int signalNumber) {
  restoreBeforeEnding();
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

bool take(volatile sig_atomic_t& noted) {
  if (noted == 0) return false;
  noted = 0;
  return true;
}

}  // namespace

void host::holdStandardStreams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The null device the other way round takes fd, the lowest free number.
    open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
  }
}

void host::start(const std::vector<std::string>& arguments) {
  openWakePipe();
  handle(SIGINT, noteBreak, 0);  // no restart: a key wait must wake up to act on it
  signal(SIGPIPE, SIG_IGN);      // a closed output is an I/O error, not a kill
  argumentTail = posix::commandTailFromArguments(arguments);
}

std::string host::commandTail() { return argumentTail; }

bool host::breakNoted() { return breakSignalled != 0; }
void host::clearBreak() { breakSignalled = 0; }

void posix::restoreOnEndingSignals(SignalSafeRestore restore) {
  restoreBeforeEnding = restore;
  for (const int s : kEndingSignals) handle(s, endBySignal, SA_RESETHAND);
#ifdef SIGRTMIN
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) handle(s, endBySignal, SA_RESETHAND);
#endif
}

// A signal the parent left ignored (SIGINT for a job started with &,
// SIGPIPE for a writer that wants EPIPE) stays ignored.
void posix::restoreOnEveryEndingSignal(SignalSafeRestore restore) {
  restoreBeforeEnding = restore;
  const auto unlessIgnored = [](int s) {
    struct sigaction current {};
    if (sigaction(s, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) handle(s, endBySignal, SA_RESETHAND);
  };
  for (const int s : kEndingSignals) unlessIgnored(s);
  unlessIgnored(SIGINT);
  unlessIgnored(SIGPIPE);
#ifdef SIGRTMIN
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) unlessIgnored(s);
#endif
}

void posix::watchResize() { handle(SIGWINCH, noteResize, 0); }

bool posix::takeSignalWake() {
  if (wakeRead < 0) return false;
  char drained[64];
  bool woken = false;
  while (read(wakeRead, drained, sizeof drained) > 0) woken = true;
  return woken;
}

int posix::signalWakeDescriptor() { return wakeRead; }

bool posix::takeResize() { return take(resizeSignalled); }

// No restart either: the stop waits for the next key wait or screen write,
// where the terminal can be handed back whole.
void posix::watchJobControl() {
  handle(SIGTSTP, noteStop, 0);
  handle(SIGCONT, noteContinue, 0);
}

bool posix::takeStopRequest() { return take(stopSignalled); }

bool posix::takeContinued() { return take(continueSignalled); }

void posix::stopProcess() {
  handle(SIGTSTP, SIG_DFL, 0);
  raise(SIGTSTP);
  handle(SIGTSTP, noteStop, 0);
}

}  // namespace platform
