// The download component: one GET into a file, on a worker thread of its own, with its
// events run on the user-interface thread. The thread is started by the first transfer and
// waits for the next one until the instance goes, so a chain of many small downloads does
// not start a thread for each. The list download, the database download and
// the upgrade dialog's download are each one instance.
#pragma once

#include "sysinfo/system_context.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace sentrel {

// The largest lists and databases, and the largest program, that a download takes: a
// larger announced size is refused before anything is written.
inline constexpr uint64_t kMaxDataDownloadLength = uint64_t{64} << 20;
// An update list is six short lines.
inline constexpr uint64_t kMaxListLength = uint64_t{64} << 10;
inline constexpr uint64_t kMaxProgramDownloadLength = uint64_t{256} << 20;
// A server that sends nothing for this long ends the transfer as failed.
inline constexpr std::chrono::milliseconds kDownloadIdleTimeout{30000};

class HttpGet {
 public:
  explicit HttpGet(SystemContext& context) : context_(context) {}
  // Aborts a running transfer and ends its thread; its events no longer run.
  ~HttpGet();
  HttpGet(const HttpGet&) = delete;
  HttpGet& operator=(const HttpGet&) = delete;

  std::string url;
  // The target file, a full path.
  std::string fileName;
  // A response without a Content-Length fails.
  bool binaryData = false;
  // Start returns only after the transfer ended and its event ran, pumping the window
  // messages meanwhile.
  bool waitThread = false;
  // Off for every instance: a cached copy is never taken.
  bool useCache = false;
  uint64_t maxLength = kMaxDataDownloadLength;
  std::chrono::milliseconds idleTimeout = kDownloadIdleTimeout;
  // The whole transfer's limits beside the idle timeout (see DownloadOptions).
  std::chrono::milliseconds deadline = DownloadOptions{}.deadline;
  std::chrono::milliseconds rateGrace = DownloadOptions{}.rateGrace;
  uint64_t minimumRate = DownloadOptions{}.minimumRate;
  // The file is flushed onto the disk before it takes its name (see DownloadOptions::flush).
  bool flushToDisk = true;

  // After each piece: the announced length and the bytes received so far.
  std::function<void(uint64_t total, uint64_t received)> onProgress;
  // The whole body arrived: the file name and the announced length.
  std::function<void(const std::string& fileName, uint64_t size)> onDone;
  // The transfer failed or was aborted.
  std::function<void()> onError;

  // Ignored while a transfer of this instance runs.
  void Start();
  // Stops the transfer at its next piece; it counts as failed, also when its last piece
  // had already come: after Abort only the error event runs.
  void Abort();
  // From Start until the transfer's last event has run.
  bool Running() const { return running_; }

 private:
  struct Job {
    std::string url;
    std::string fileName;
    DownloadOptions options;
  };
  void WorkerLoop();
  // Until the transfer's last event is posted, or the time is up.
  void WaitForLastEvent(std::chrono::milliseconds timeout);
  void Transfer(const Job& job);
  void Finish(bool complete, const std::string& target, uint64_t announced);

  SystemContext& context_;
  std::thread worker_;
  std::mutex jobMutex_;
  std::condition_variable jobChanged_;
  std::optional<Job> job_;
  // job_ holds a job; read without the lock by the worker before it sleeps.
  std::atomic<bool> jobWaiting_{false};
  // Set by the worker once the transfer's last event is posted; a waiting Start wakes then.
  std::atomic<bool> lastEventPosted_{false};
  std::condition_variable lastEventChanged_;
  // Set by the destructor; read without the lock by the worker before it sleeps.
  std::atomic<bool> stopping_{false};
  std::atomic<bool> running_{false};
  std::atomic<bool> abortRequested_{false};
  // Cleared by the destructor: events already posted then find no instance to run on.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sentrel
