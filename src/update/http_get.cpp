#include "update/http_get.h"

#include <chrono>
#include <thread>

namespace sentrel {
namespace {

// Waking a sleeping thread costs tens of microseconds on a virtual machine, about what a
// small piece from a fast server takes to arrive. In a chain of such downloads each side
// hands the other work every few hundred microseconds, so each side looks for the other's
// answer for this long before it sleeps; a slow transfer loses no more than this once.
constexpr std::chrono::microseconds kLookBeforeSleeping{1000};

template <typename Condition>
bool LookUntil(Condition condition) {
  const auto until = std::chrono::steady_clock::now() + kLookBeforeSleeping;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace

HttpGet::~HttpGet() {
  *alive_ = false;
  abortRequested_ = true;
  {
    std::lock_guard<std::mutex> lock(jobMutex_);
    stopping_ = true;
  }
  jobChanged_.notify_one();
  if (worker_.joinable()) worker_.join();
}

void HttpGet::Start() {
  if (running_) return;
  running_ = true;
  abortRequested_ = false;
  // What the transfer needs is taken now: the fields may change while it runs.
  Job job{url, fileName, {}};
  job.options.maxLength = maxLength;
  job.options.requireLength = binaryData;
  job.options.idleTimeout = idleTimeout;
  job.options.deadline = deadline;
  job.options.rateGrace = rateGrace;
  job.options.minimumRate = minimumRate;
  job.options.flush = flushToDisk;
  {
    std::lock_guard<std::mutex> lock(jobMutex_);
    job_ = std::move(job);
    jobWaiting_ = true;
    lastEventPosted_ = false;
  }
  if (!worker_.joinable()) worker_ = std::thread(&HttpGet::WorkerLoop, this);
  jobChanged_.notify_one();
  if (!waitThread) return;
  LookUntil([this] { return lastEventPosted_.load(); });
  // The windows stay live while the caller waits: every 10 ms the pump runs the window
  // messages and the transfer's events posted meanwhile, in order. Only the transfer's
  // end wakes the caller before that: a wake per 4 KB piece would cost a fast transfer
  // more than the piece itself.
  while (running_) {
    context_.PumpMessages();
    if (running_) WaitForLastEvent(std::chrono::milliseconds(10));
  }
}

void HttpGet::WaitForLastEvent(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(jobMutex_);
  lastEventChanged_.wait_for(lock, timeout, [this] { return lastEventPosted_.load(); });
}

void HttpGet::Abort() { abortRequested_ = true; }

void HttpGet::WorkerLoop() {
  for (;;) {
    Job job;
    LookUntil([this] { return jobWaiting_.load() || stopping_.load(); });
    {
      std::unique_lock<std::mutex> lock(jobMutex_);
      jobChanged_.wait(lock, [this] { return stopping_ || job_.has_value(); });
      if (stopping_) return;
      job = std::move(*job_);
      job_.reset();
      jobWaiting_ = false;
    }
    Transfer(job);
  }
}

// On the worker thread: everything that touches the program's state is posted to the
// user-interface thread. A cached copy is never used, whatever useCache says.
void HttpGet::Transfer(const Job& job) {
  std::shared_ptr<bool> alive = alive_;
  const DownloadResult result = context_.GetPlatform().GetNetwork().Download(
      job.url, job.fileName,
      [&](uint64_t received, uint64_t announced) {
        if (abortRequested_) return false;
        context_.PostToUiThread([this, alive, received, announced] {
          if (*alive && onProgress) onProgress(announced, received);
        });
        return true;
      },
      job.options);
  const bool complete = result.complete && !abortRequested_;
  const uint64_t announced = result.announced;
  context_.PostToUiThread([this, alive, complete, announced, target = job.fileName] {
    if (*alive) Finish(complete, target, announced);
  });
  {
    std::lock_guard<std::mutex> lock(jobMutex_);
    lastEventPosted_ = true;
  }
  lastEventChanged_.notify_all();
}

void HttpGet::Finish(bool complete, const std::string& target, uint64_t announced) {
  // The instance may be started again from its own event.
  running_ = false;
  // An abort that came while the end was on its way here still wins: whoever aborted has
  // given the download up and must not see it taken.
  if (complete && !abortRequested_) {
    if (onDone) onDone(target, announced);
    return;
  }
  if (onError) onError();
}

}  // namespace sentrel
