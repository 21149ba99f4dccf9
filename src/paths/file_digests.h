// The MD5 and SHA-256 of a file from one reading of it, for listings that give both.
#pragma once

#include "platform/file_system.h"

#include <optional>
#include <string>

namespace sentrel {

struct FileDigests {
  std::string md5;     // 32 lower-case hex digits
  std::string sha256;  // 64 lower-case hex digits
};

// Nothing when the file cannot be opened or read to its end.
std::optional<FileDigests> FileDigestsOf(FileSystem& files, const std::string& path);

}  // namespace sentrel
