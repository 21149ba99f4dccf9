// A timer of a form. Its enabled state is whether it runs; the window layer starts and
// stops a system timer as that state and the interval change, and calls Tick on each of
// its messages. A test ticks it from the App's message pump instead.
#pragma once

#include "ui/control.h"

#include <functional>

namespace sentrel {

class Timer : public Control {
 public:
  explicit Timer(int intervalMs, bool running = false);

  int Interval() const { return interval_; }
  void SetInterval(int intervalMs);
  // A timer of interval 0 never runs, enabled or not.
  bool Running() const { return Enabled() && interval_ > 0; }
  void Start() { SetEnabled(true); }
  void Stop() { SetEnabled(false); }
  bool Tick();

  std::function<void()> onTimer;

 private:
  int interval_;
};

}  // namespace sentrel
