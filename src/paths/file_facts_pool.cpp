#include "paths/file_facts_pool.h"

#include "paths/file_info.h"

#include <exception>
#include <system_error>

namespace sentrel {

FileFactsPool::FileFactsPool(FileSystem& files, unsigned workers)
    : files_(files), workerCount_(workers == 0 ? 1 : workers) {}

FileFactsPool::~FileFactsPool() {
  Stop();
  for (auto& worker : workers_) worker.join();
}

unsigned FileFactsPool::MachineWorkers() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors == 0 ? 1 : processors;
}

// Started with the first task, so that a list without files costs no thread. A system
// that refuses a thread leaves fewer workers, or none: then Wait does the work itself.
void FileFactsPool::StartWorkers() {
  try {
    while (workers_.size() < workerCount_) workers_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
  }
}

size_t FileFactsPool::Add(std::string path) {
  size_t task = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back({std::move(path)});
    task = tasks_.size() - 1;
  }
  if (workers_.empty()) StartWorkers();
  queued_.notify_one();
  return task;
}

std::optional<FileFacts> FileFactsPool::FactsOf(const std::string& path) {
  try {
    return FileFacts{FileDigestText(files_, path), FileSize(files_, path)};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void FileFactsPool::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.wait(lock, [this] { return stop_ || next_ < tasks_.size(); });
    if (stop_) return;
    Task& task = tasks_[next_++];
    lock.unlock();
    std::optional<FileFacts> facts = FactsOf(task.path);
    lock.lock();
    task.facts = std::move(facts);
    task.done = true;
    finished_.notify_all();
  }
}

// The workers take the tasks in their order, so one that none has taken when the pool
// stops never will be.
FileFactsPool::TaskState FileFactsPool::WaitFor(size_t task, std::chrono::milliseconds time) {
  std::unique_lock<std::mutex> lock(mutex_);
  Task& awaited = tasks_[task];
  if (workers_.empty() && !awaited.done && !stop_) {
    // No worker could be started: the files are read here, in turn.
    awaited.facts = FactsOf(awaited.path);
    awaited.done = true;
  }
  const bool settled =
      finished_.wait_for(lock, time, [this, &awaited, task] { return awaited.done || (stop_ && task >= next_); });
  if (!settled) return TaskState::kPending;
  return awaited.done ? TaskState::kDone : TaskState::kDropped;
}

std::optional<FileFacts> FileFactsPool::Facts(size_t task) {
  std::lock_guard<std::mutex> lock(mutex_);
  return tasks_[task].facts;
}

void FileFactsPool::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  queued_.notify_all();
  finished_.notify_all();
}

}  // namespace sentrel
