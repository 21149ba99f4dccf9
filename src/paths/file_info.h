// Facts about a file that reports, the index and the scan all ask for.
#pragma once

#include "platform/file_system.h"

#include <cstdint>
#include <string>

namespace sentrel {

// The digest of empty input, which also stands for a file that cannot be read.
inline constexpr const char* kEmptyDigest = "d41d8cd98f00b204e9800998ecf8427e";

// The MD5 of the whole file as 32 lower-case hex digits, read through a read-only mapping.
std::string FileDigestText(FileSystem& files, const std::string& path);

// The length of the file opened read-only; 0 when it cannot be opened.
uint64_t FileSize(FileSystem& files, const std::string& path);

enum class FilePresence {
  kPresent,
  kAbsent,   // the system said that no file has the name
  kUnknown,  // the look failed for another reason (access denied, a name too long, a device error)
};

// A path (wildcards allowed) is present when a search finds a file, not a folder,
// under it, or else when it opens read-only and holds more than 10 bytes. It is absent
// only when the search answered "file not found" or "path not found".
FilePresence LookForFile(FileSystem& files, const std::string& path);

// LookForFile's answer is kPresent.
bool IsFilePresent(FileSystem& files, const std::string& path);

}  // namespace sentrel
