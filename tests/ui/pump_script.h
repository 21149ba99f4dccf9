// Serves the App's message pump in a test: what happens "meanwhile" while a handler keeps
// its windows alive. A test says what a person does at the Nth pump (press Abort) and
// what happens at every pump (a timer's tick); the handler's loop then meets it at its
// own pumps. Pumps count from 1; actions registered from inside an action count too.
#pragma once

#include "engine/app.h"
#include "ui/timer.h"

#include <functional>
#include <utility>
#include <vector>

namespace sentrel {

class PumpScript {
 public:
  explicit PumpScript(App& app) : app_(app) {
    app_.SetMessagePump([this] { Pump(); });
  }
  ~PumpScript() { app_.SetMessagePump(nullptr); }
  PumpScript(const PumpScript&) = delete;
  PumpScript& operator=(const PumpScript&) = delete;

  void At(int pump, std::function<void()> action) { once_.push_back({pump, std::move(action)}); }
  void EachPump(std::function<void()> action) { each_.push_back(std::move(action)); }
  // Ticks the timer at every pump while it runs, as a fast timer does between messages.
  void TickEachPump(Timer& timer) {
    EachPump([&timer] { timer.Tick(); });
  }

  int Count() const { return count_; }

 private:
  struct Scheduled {
    int pump;
    std::function<void()> action;
  };

  // Index loops: an action may pump again or register more actions.
  void Pump() {
    int pump = ++count_;
    for (size_t i = 0; i < each_.size(); ++i) {
      std::function<void()> action = each_[i];
      action();
    }
    for (size_t i = 0; i < once_.size(); ++i) {
      if (once_[i].pump != pump) continue;
      std::function<void()> action = once_[i].action;
      action();
    }
  }

  App& app_;
  int count_ = 0;
  std::vector<std::function<void()>> each_;
  std::vector<Scheduled> once_;
};

}  // namespace sentrel
