// The fix's elapsed counter: nominal seconds that bound the retries on a resisting file
// and that a cleaned file's line shows. The main window counts them with its 10 ms timer;
// a run without windows reads a clock.
#pragma once

#include <chrono>

namespace sentrel {

class FixTimer {
 public:
  virtual ~FixTimer() = default;
  virtual void Reset() = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual double Seconds() const = 0;
};

// Adds 0.01 seconds for every tick while it runs, as a 10 ms window timer does; a timer
// that fires more slowly stretches the nominal seconds.
class TickingFixTimer : public FixTimer {
 public:
  void Reset() override { seconds_ = 0; }
  void Start() override { running_ = true; }
  void Stop() override { running_ = false; }
  double Seconds() const override { return seconds_; }
  bool Running() const { return running_; }
  void Tick() {
    if (running_) seconds_ += 0.01;
  }

 private:
  double seconds_ = 0;
  bool running_ = false;
};

// Real seconds since the last reset, counted only while it runs.
class ClockFixTimer : public FixTimer {
 public:
  void Reset() override;
  void Start() override;
  void Stop() override;
  double Seconds() const override;

 private:
  using Clock = std::chrono::steady_clock;
  Clock::duration counted_{};
  Clock::time_point startedAt_{};
  bool running_ = false;
};

}  // namespace sentrel
