#include "platform/file_replacement.h"

#include <atomic>
#include <chrono>
#include <random>

namespace sentrel {
namespace {

// The first scratch names are counted, so a left-over scratch costs one more try; past them the names
// are drawn at random, so that files planted at the counted names cannot stop every write.
constexpr int kCountedNames = 8;
constexpr int kRandomNames = 56;

uint64_t RandomNumber() {
  static std::atomic<uint64_t> calls{0};
  thread_local std::mt19937_64 generator([] {
    uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
      std::random_device device;
      seed ^= (uint64_t{device()} << 32) | device();
    } catch (...) {
      // The clock alone still tells two runs apart; create-new keeps a collision harmless.
    }
    return seed;
  }());
  return generator() ^ calls.fetch_add(1);
}

std::string ScratchName(const std::string& target, int attempt) {
  if (attempt <= kCountedNames) return target + "." + std::to_string(attempt) + ".partial";
  return target + "." + std::to_string(RandomNumber() % 1000000000u) + ".partial";
}

}  // namespace

// The scratch is made new, never opened: a file, a hard link or a symbolic link that someone put at its
// name stays as it was, and two writers of one target each get a scratch of their own. A name that is
// free and still cannot be made (no folder, no right to write) ends the search at once. A name found
// free right after its creation failed is tried once more first: another writer of the same target may
// have moved its scratch of that name away in between.
std::unique_ptr<FileReplacement> FileReplacement::Begin(FileSystem& files, const std::string& target) {
  for (int attempt = 1; attempt <= kCountedNames + kRandomNames; ++attempt) {
    std::string scratch = ScratchName(target, attempt);
    for (int look = 0; look < 2; ++look) {
      std::unique_ptr<FileWriter> writer = files.CreateNewFile(scratch);
      if (writer) {
        return std::unique_ptr<FileReplacement>(
            new FileReplacement(files, target, std::move(scratch), std::move(writer)));
      }
      if (files.Attributes(scratch)) break;
      if (look == 1) return nullptr;
    }
  }
  return nullptr;
}

FileReplacement::FileReplacement(FileSystem& files, std::string target, std::string scratch,
                                 std::unique_ptr<FileWriter> writer)
    : files_(files), target_(std::move(target)), scratch_(std::move(scratch)), writer_(std::move(writer)) {}

FileReplacement::~FileReplacement() {
  if (!done_) Discard();
}

void FileReplacement::Discard() {
  done_ = true;
  writer_->Close();
  files_.DeleteFile(scratch_);
}

// The data is flushed before the rename: a file system that writes data late may put the rename on the
// disk first, and a power cut between the two would leave an empty file where the old one was. The target
// is never deleted first: the rename replaces it in one step or leaves it.
bool FileReplacement::Commit(bool flush) {
  if (done_) return false;
  bool written = !flush || writer_->Flush();
  written = writer_->Close() && written;
  if (!written || !files_.MoveFile(scratch_, target_, /*replaceExisting=*/true)) {
    Discard();
    return false;
  }
  done_ = true;
  return true;
}

}  // namespace sentrel
