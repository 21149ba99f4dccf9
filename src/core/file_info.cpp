#include "core/file_info.h"

#include "crypto/md5.h"

namespace sentrel {

std::string FileDigestText(FileSystem& files, const std::string& path) {
  auto mapped = files.MapFile(path);
  if (!mapped || mapped->Length() == 0) return kEmptyDigest;
  return Md5DigestHex(Md5Of(mapped->Data(), static_cast<size_t>(mapped->Length())));
}

uint64_t FileSize(FileSystem& files, const std::string& path) { return files.FileLength(path).value_or(0); }

bool IsFilePresent(FileSystem& files, const std::string& path) {
  for (const auto& entry : files.Find(path)) {
    if (!entry.IsFolder()) return true;
  }
  // Some files that a search does not list can still be opened (a device path, a
  // name the search rejects); those count when they hold something.
  return FileSize(files, path) > 10;
}

}  // namespace sentrel
