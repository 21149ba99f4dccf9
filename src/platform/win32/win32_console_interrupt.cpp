#include "platform/console_interrupt.h"
#include "platform/win32/windows_api.h"

#include <atomic>

namespace sentrel {
namespace {

// The system calls the handler on a thread of its own and gives it no context, so the
// request lives here, once per process.
std::atomic<bool> requested{false};

// The second press goes on to the system's handler, which ends the program.
BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  return requested.exchange(true) ? FALSE : TRUE;
}

}  // namespace

ConsoleInterrupt::ConsoleInterrupt() {
  requested.store(false);
  installed_ = ::SetConsoleCtrlHandler(OnConsoleControl, TRUE) != FALSE;
}

ConsoleInterrupt::~ConsoleInterrupt() {
  if (installed_) ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
}

bool ConsoleInterrupt::Requested() const { return requested.load(); }

}  // namespace sentrel
