/*
 * Keeps real seconds in counted_ across stops, adding the open span since startedAt_ only while
 * running_ is set.
 */
#include "remedy/fix_timer.h"

namespace sentrel {

// Leaves running_ as it is, so a reset while running counts on from now.
void ClockFixTimer::Reset() {
  counted_ = {};
  startedAt_ = Clock::now();
}

void ClockFixTimer::Start() {
  if (running_) return;
  running_ = true;
  startedAt_ = Clock::now();
}

void ClockFixTimer::Stop() {
  if (!running_) return;
  counted_ += Clock::now() - startedAt_;
  running_ = false;
}

double ClockFixTimer::Seconds() const {
  Clock::duration total = counted_;
  if (running_) total += Clock::now() - startedAt_;
  return std::chrono::duration<double>(total).count();
}

}  // namespace sentrel
