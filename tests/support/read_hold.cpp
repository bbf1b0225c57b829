// Two FIFOs in a scratch directory between the test and the shim.
#include "tests/support/read_hold.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/program_runner.h"

namespace testing_support {

ReadHold::ReadHold(std::int64_t atByte) : atByte_(atByte) {
  const std::string held = fifos_.path() + "/held";
  const std::string go = fifos_.path() + "/go";
  if (mkfifo(held.c_str(), 0600) != 0 || mkfifo(go.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
  // Both ends open here, so the shim's opens never wait for the test.
  held_ = open(held.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  go_ = open(go.c_str(), O_RDWR | O_CLOEXEC);
  if (held_ < 0 || go_ < 0) throw std::runtime_error("open FIFO");
}

ReadHold::~ReadHold() {
  release();
  close(held_);
}

bool ReadHold::possible() {
#ifdef TALLOX_READ_HOLD_SHIM
  return programCommand().size() == 1;
#else
  return false;
#endif
}

std::vector<std::string> ReadHold::launcher() const {
#ifdef TALLOX_READ_HOLD_SHIM
  return {"env", std::string("LD_PRELOAD=") + TALLOX_READ_HOLD_SHIM, "TALLOX_HOLD_AT=" + std::to_string(atByte_),
          "TALLOX_HOLD_DIR=" + fifos_.path()};
#else
  throw std::logic_error("no read-hold shim in this build");
#endif
}

// The shim's next word on "held" until it is `event`.
bool ReadHold::waitFor(char event, int seconds) const {
  for (;;) {
    pollfd watched{held_, POLLIN, 0};
    if (poll(&watched, 1, seconds * 1000) != 1) return false;
    char told = 0;
    if (read(held_, &told, 1) == 1 && told == event) return true;
  }
}

void ReadHold::release() {
  if (go_ < 0) return;
  close(go_);  // the shim reads the end of the FIFO: every held read goes on
  go_ = -1;
}

std::vector<std::string> onOneProcessor() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) throw std::runtime_error("sched_getaffinity");
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) return {"taskset", "-c", std::to_string(cpu)};
  }
  throw std::runtime_error("no usable processor");
}

}  // namespace testing_support
