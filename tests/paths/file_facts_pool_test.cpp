/*
 * Tests FileFactsPool, which works out each added file's digest and size on worker threads,
 * against a simulated file system that writes down every path opened and can hold one path's
 * opening until the test releases it. Tasks are numbered in the order of Add, and the test polls
 * WaitFor every 10 ms until a task is no longer pending. The hold lets the test call Stop at a
 * known point, while a worker is inside the first file's open.
 */
#include "paths/file_facts_pool.h"

#include "paths/file_info.h"
#include "platform/sim/sim_machine.h"

#include <algorithm>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// The simulated file system, where opening the file named held waits until the test lets
// it go on, and every file opened is written down.
class GatedFiles : public sim::SimFileSystem {
 public:
  using SimFileSystem::SimFileSystem;
  std::unique_ptr<FileReader> OpenForReading(const std::string& path) override {
    std::unique_lock<std::mutex> lock(mutex_);
    // The path is recorded and waiters are woken before the held open blocks, so WaitUntilOpened
    // returns while the opener is still waiting; wait releases the mutex meanwhile.
    opened_.push_back(path);
    changed_.notify_all();
    if (path == held) changed_.wait(lock, [this] { return released_; });
    return SimFileSystem::OpenForReading(path);
  }
  void WaitUntilOpened(const std::string& path) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return std::find(opened_.begin(), opened_.end(), path) != opened_.end(); });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  std::vector<std::string> Opened() {
    std::lock_guard<std::mutex> lock(mutex_);
    return opened_;
  }

  // Set before the pool is created; an empty path holds nothing.
  std::string held;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> opened_;
  bool released_ = false;
};

class FileFactsPoolTest : public testing::Test {
 protected:
  FileFactsPoolTest() {
    // Each file holds its own path as its contents.
    for (const char* path : {"C:\\a.bin", "C:\\b.bin", "C:\\c.bin"}) EXPECT_TRUE(files_.PutFile(path, path));
  }
  sim::ScratchRoot root_;
  GatedFiles files_{root_.Path()};
};

TEST_F(FileFactsPoolTest, FactsAreTheDigestAndSizeOfEachFile) {
  // Three workers for four tasks, among them a path that does not exist.
  FileFactsPool pool(files_, 3);
  const std::vector<std::string> paths = {"C:\\a.bin", "C:\\missing.bin", "C:\\c.bin", "C:\\b.bin"};
  for (const auto& path : paths) pool.Add(path);
  for (size_t task = 0; task < paths.size(); ++task) {
    while (pool.WaitFor(task, std::chrono::milliseconds(10)) == FileFactsPool::TaskState::kPending) {
    }
    const auto facts = pool.Facts(task);
    // A missing file still gets facts, which must equal the digest and size file_info gives for
    // it.
    ASSERT_TRUE(facts.has_value()) << paths[task];
    EXPECT_EQ(facts->digest, FileDigestText(files_, paths[task])) << paths[task];
    EXPECT_EQ(facts->size, FileSize(files_, paths[task])) << paths[task];
  }
}

// Stopped while its one worker reads the first file: that file is finished, and the files
// after it are never opened.
TEST_F(FileFactsPoolTest, AStoppedPoolFinishesTheFileUnderWayAndStartsNoOther) {
  files_.held = "C:\\a.bin";
  // One worker, so the tasks run one after another.
  FileFactsPool pool(files_, 1);
  for (const char* path : {"C:\\a.bin", "C:\\b.bin", "C:\\c.bin"}) pool.Add(path);
  // Stop must come while the worker is blocked in the first open and before Release; in the other
  // order the worker could go on to b.bin.
  files_.WaitUntilOpened("C:\\a.bin");
  pool.Stop();
  files_.Release();
  auto settled = [&pool](size_t task) {
    FileFactsPool::TaskState state;
    while ((state = pool.WaitFor(task, std::chrono::milliseconds(10))) == FileFactsPool::TaskState::kPending) {
    }
    return state;
  };
  EXPECT_EQ(settled(0), FileFactsPool::TaskState::kDone);
  EXPECT_EQ(settled(1), FileFactsPool::TaskState::kDropped);
  EXPECT_EQ(settled(2), FileFactsPool::TaskState::kDropped);
  // Only the first file was ever opened.
  EXPECT_EQ(files_.Opened(), std::vector<std::string>{"C:\\a.bin"});
  EXPECT_EQ(pool.Facts(0)->digest, FileDigestText(files_, "C:\\a.bin"));
}

}  // namespace
}  // namespace sentrel
