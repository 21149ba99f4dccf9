// Natively the console is the host's terminal, and Ctrl+C arrives as SIGINT.
#include "platform/console_interrupt.h"

#include <atomic>
#include <csignal>

namespace sentrel {
namespace {

// A signal handler is given no context, so the request lives here, once per process.
std::atomic<bool> requested{false};
struct sigaction earlier {};

extern "C" void OnInterrupt(int) { requested.store(true); }

}  // namespace

// SA_RESETHAND puts the system's handling back as the first Ctrl+C arrives, so the second
// ends the program.
ConsoleInterrupt::ConsoleInterrupt() {
  requested.store(false);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  installed_ = sigaction(SIGINT, &action, &earlier) == 0;
}

ConsoleInterrupt::~ConsoleInterrupt() {
  if (installed_) sigaction(SIGINT, &earlier, nullptr);
}

bool ConsoleInterrupt::Requested() const { return requested.load(); }

}  // namespace sentrel
