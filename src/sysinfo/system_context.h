// The machine and the program-wide state that the listings of what runs and starts need:
// the first layer of the one program-wide context.
//
// The program has one context object, the App that main/WinMain creates, but it is built
// in layers, one per module that owns part of its state: SystemContext here, ScanContext
// in scan, and App in engine, each adding to the one below it. A module takes the layer
// of its own level by reference, so it reaches everything it needs of the program-wide
// state without naming a module above it, and every caller above can still pass the App
// (a struct of references instead would have to be filled anew at every call, and would
// drift from the App as objects are added).
#pragma once

#include "platform/platform.h"
#include "sysinfo/startup_record.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace sentrel {

class SystemContext {
 public:
  explicit SystemContext(Platform& platform) : platform_(platform) {}
  SystemContext(const SystemContext&) = delete;
  SystemContext& operator=(const SystemContext&) = delete;

  Platform& GetPlatform() { return platform_; }

  // Lets pending window messages run, so windows stay alive during long loops. The
  // Win32 build serves it with a message loop pass; tests hook it (an abort at the
  // Nth pump, a timer tick). What other threads posted runs here too, so a loop without
  // a window (the console, a test) still gets its events.
  void PumpMessages() {
    if (pump_) pump_();
    RunPosted();
  }
  void SetMessagePump(std::function<void()> pump) { pump_ = std::move(pump); }

  // A program just ended, or a file that resisted its removal, needs a moment before the next try:
  // the console waits a few milliseconds here; the window's pumps are its moment, and tests go on
  // at once. Nothing waits for a file that went at the first try.
  void WaitForRelease() {
    if (releaseWait_) releaseWait_();
  }
  void SetReleaseWait(std::function<void()> wait) { releaseWait_ = std::move(wait); }

  // Work that a worker thread hands to the user-interface thread (a download's events):
  // any thread may post; it runs, in the order posted, when the user-interface thread
  // calls RunPosted. After each post the waker is called from the posting thread, so a
  // message loop that sleeps can be woken to run it.
  void PostToUiThread(std::function<void()> work);
  // Runs what was posted, one item at a time, so an item may itself pump and run the
  // items posted after it.
  void RunPosted();
  void SetUiThreadWaker(std::function<void()> waker);
  // Waits until something is posted or the time is up; true when something waits to run.
  // A loop that waits for a worker pumps and then waits here, so it reacts at once
  // instead of polling.
  bool WaitForPosted(std::chrono::milliseconds timeout);

  // The startup list's records, one per row, refilled by every startup list refresh.
  StartupRecordList startupRecords;

 private:
  Platform& platform_;
  std::function<void()> pump_;
  std::function<void()> releaseWait_;
  std::mutex postedMutex_;
  std::condition_variable postedChanged_;
  std::deque<std::function<void()>> posted_;
  std::function<void()> waker_;
};

}  // namespace sentrel
