// Digests and sizes of many files worked out on a few threads of their own, one file per
// task, while the thread that queues them keeps its windows alive.
#pragma once

#include "platform/file_system.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sentrel {

struct FileFacts {
  std::string digest;  // FileDigestText
  uint64_t size = 0;   // FileSize
};

class FileFactsPool {
 public:
  // At least one worker is used. The file system is read from every worker at once.
  FileFactsPool(FileSystem& files, unsigned workers);
  ~FileFactsPool();
  FileFactsPool(const FileFactsPool&) = delete;
  FileFactsPool& operator=(const FileFactsPool&) = delete;

  // Queues the file; tasks are numbered from 0 in the order they are queued.
  size_t Add(std::string path);
  enum class TaskState { kPending, kDone, kDropped };
  // Waits up to the given time for the task to be done, or dropped by Stop.
  TaskState WaitFor(size_t task, std::chrono::milliseconds time);
  // The facts of a task that is done; nothing when working them out raised an error.
  std::optional<FileFacts> Facts(size_t task);
  // The workers take no further task; a task under way is finished, those not yet taken
  // are dropped.
  void Stop();

  // One worker per processor the machine has, at least one.
  static unsigned MachineWorkers();

 private:
  struct Task {
    std::string path;
    bool done = false;
    std::optional<FileFacts> facts;
  };

  void StartWorkers();
  void Work();
  std::optional<FileFacts> FactsOf(const std::string& path);

  FileSystem& files_;
  const unsigned workerCount_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable finished_;
  std::deque<Task> tasks_;
  size_t next_ = 0;
  bool stop_ = false;
};

}  // namespace sentrel
