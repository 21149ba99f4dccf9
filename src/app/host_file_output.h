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

// The whole file; nothing when it cannot be opened or read.
std::optional<std::string> ReadHostFile(const std::string& path);

// Lets fill write the new content; the target is replaced only when fill returns true. A failure leaves
// the old target, or none, and no other file.
HostWrite WriteHostFileWhole(const std::string& target, const std::function<bool(std::ostream&)>& fill);

// The same for a command of the tool named `tool`: a failure is one line "tool: file: why" on err.
std::optional<std::string> ReadCommandInput(const char* tool, const std::string& path, std::ostream& err);
// Exit code kOk when the file was written whole, kFailure (with its line) when not.
int WriteCommandOutput(const char* tool, const std::string& path, const std::string& bytes, std::ostream& err);
// Text that carries its own CR LF pairs, to standard output byte for byte.
void WriteBinaryToStandardOutput(const std::string& bytes, std::ostream& out);

}  // namespace sentrel
