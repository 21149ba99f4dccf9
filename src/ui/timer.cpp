#include "ui/timer.h"

namespace sentrel {

Timer::Timer(int intervalMs, bool running) : Control(ControlKind::kTimer), interval_(intervalMs) {
  SetEnabled(running);
}

void Timer::SetInterval(int intervalMs) {
  if (intervalMs == interval_) return;
  interval_ = intervalMs;
  Notify(Change::kInterval);
}

// A stopped timer does not tick; a hidden window's timer does.
bool Timer::Tick() {
  if (!Running()) return false;
  if (onTimer) onTimer();
  return true;
}

}  // namespace sentrel
