#include "update/http_get.h"

#include <chrono>

namespace sentrel {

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
  job.options.flush = flushToDisk;
  {
    std::lock_guard<std::mutex> lock(jobMutex_);
    job_ = std::move(job);
  }
  if (!worker_.joinable()) worker_ = std::thread(&HttpGet::WorkerLoop, this);
  jobChanged_.notify_one();
  if (!waitThread) return;
  // The windows stay live while the caller waits: the transfer's events, and every
  // other window message, run in the pump.
  // The wait is short, so window messages that come meanwhile are not held up either.
  while (running_) {
    context_.PumpMessages();
    if (running_) context_.WaitForPosted(std::chrono::milliseconds(10));
  }
}

void HttpGet::Abort() { abortRequested_ = true; }

void HttpGet::WorkerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(jobMutex_);
      jobChanged_.wait(lock, [this] { return stopping_ || job_.has_value(); });
      if (stopping_) return;
      job = std::move(*job_);
      job_.reset();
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
