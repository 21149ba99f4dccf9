// Reading and writing whole files on the host for the sentrel-db commands. A file is written beside its
// target, under a name no file has, and moved into place only when every byte reached it.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace sentrel {

enum class HostWrite {
  kDone,
  kTargetIsFolder,  // the target names a folder, which is left alone
  kFailed,          // fill reported a failure, or the file could not be made, written or moved into place
};

// Lets fill write the new content; the target is replaced only when fill returns true. A failure leaves
// the old target, or none, and no other file.
// The whole file; nothing when it cannot be opened or read.
std::optional<std::string> ReadHostFile(const std::string& path);

HostWrite WriteHostFileWhole(const std::string& target, const std::function<bool(std::ostream&)>& fill);

}  // namespace sentrel
