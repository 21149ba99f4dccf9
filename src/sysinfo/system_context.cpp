/*
 * Implements a queue of work handed to the user-interface thread: posting appends under the mutex,
 * wakes waiters and the waker, and RunPosted pops and runs items in order until the queue is
 * empty.
 */
#include "sysinfo/system_context.h"

namespace sentrel {

void SystemContext::PostToUiThread(std::function<void()> work) {
  std::function<void()> waker;
  {
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(work));
    // The waker is copied under the lock but called after it is released, so a waker that posts
    // again cannot deadlock.
    waker = waker_;
  }
  postedChanged_.notify_all();
  if (waker) waker();
}

void SystemContext::RunPosted() {
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard<std::mutex> lock(postedMutex_);
      if (posted_.empty()) return;
      work = std::move(posted_.front());
      posted_.pop_front();
    }
    // Runs outside the lock, so the item may itself post or pump.
    work();
  }
}

bool SystemContext::WaitForPosted(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(postedMutex_);
  return postedChanged_.wait_for(lock, timeout, [this] { return !posted_.empty(); });
}

void SystemContext::SetUiThreadWaker(std::function<void()> waker) {
  std::lock_guard<std::mutex> lock(postedMutex_);
  waker_ = std::move(waker);
}

}  // namespace sentrel
