#include "update/http_get.h"

#include <chrono>

namespace sentrel {

HttpGet::~HttpGet() {
  *alive_ = false;
  abortRequested_ = true;
  if (worker_.joinable()) worker_.join();
}

void HttpGet::Start() {
  if (running_) return;
  // The thread of the last transfer has ended (its last event ran), but is still joinable.
  if (worker_.joinable()) worker_.join();
  running_ = true;
  abortRequested_ = false;
  worker_ = std::thread(&HttpGet::Transfer, this, url, fileName);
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

// On the worker thread: everything that touches the program's state is posted to the
// user-interface thread. A cached copy is never used, whatever useCache says.
void HttpGet::Transfer(std::string address, std::string target) {
  DownloadOptions options;
  options.maxLength = maxLength;
  options.requireLength = binaryData;
  options.idleTimeout = idleTimeout;
  options.flush = flushToDisk;
  std::shared_ptr<bool> alive = alive_;
  const DownloadResult result = context_.GetPlatform().GetNetwork().Download(
      address, target,
      [&](uint64_t received, uint64_t announced) {
        if (abortRequested_) return false;
        context_.PostToUiThread([this, alive, received, announced] {
          if (*alive && onProgress) onProgress(announced, received);
        });
        return true;
      },
      options);
  const bool complete = result.complete && !abortRequested_;
  const uint64_t announced = result.announced;
  context_.PostToUiThread([this, alive, complete, announced, target] {
    if (*alive) Finish(complete, target, announced);
  });
}

void HttpGet::Finish(bool complete, const std::string& target, uint64_t announced) {
  // The instance may be started again from its own event.
  running_ = false;
  if (complete) {
    if (onDone) onDone(target, announced);
    return;
  }
  if (onError) onError();
}

}  // namespace sentrel
