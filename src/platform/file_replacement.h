// A new version of a file, written under a scratch name of its own beside the file and moved over it
// once whole.
#pragma once

#include "platform/file_system.h"

#include <memory>
#include <string>
#include <string_view>

namespace sentrel {

class FileReplacement {
 public:
  // Nothing when no scratch can be made beside the target (a missing folder, no right to write
  // there, every scratch name taken).
  static std::unique_ptr<FileReplacement> Begin(FileSystem& files, const std::string& target);
  // A replacement that was not committed takes its scratch with it.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  bool Write(std::string_view bytes) { return writer_->Write(bytes); }
  // For callers that write through a FileWriter of their own making; Commit still flushes and closes it.
  FileWriter& Writer() { return *writer_; }
  const std::string& ScratchPath() const { return scratch_; }

  // Flushes and closes the scratch and moves it over the target in one step. False when any step
  // fails: the target is then as it was and the scratch gone. Without the flush, for a file that
  // is fetched again when lost, a power cut may leave the target empty or short.
  bool Commit(bool flush = true);

 private:
  FileReplacement(FileSystem& files, std::string target, std::string scratch, std::unique_ptr<FileWriter> writer);
  void Discard();

  FileSystem& files_;
  std::string target_;
  std::string scratch_;
  std::unique_ptr<FileWriter> writer_;
  bool done_ = false;
};

}  // namespace sentrel
