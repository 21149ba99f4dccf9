#include "paths/file_info.h"

#include "crypto/md5.h"

#include <optional>
#include <vector>

namespace sentrel {

// Read piece by piece through one buffer that stays in the processor's cache: digests
// of many small files (the index of every running and starting program) then cost
// little more than MD5 itself, where mapping each file costs a page fault per page.
// A file that cannot be read through to its end counts as one that cannot be read.
std::string FileDigestText(FileSystem& files, const std::string& path) {
  auto reader = files.OpenForReading(path);
  if (!reader) return kEmptyDigest;
  constexpr size_t kPieceLength = size_t{64} << 10;
  thread_local std::vector<unsigned char> piece(kPieceLength);
  Md5 md5;
  for (;;) {
    std::optional<size_t> count = reader->Read(piece.data(), piece.size());
    if (!count) return kEmptyDigest;
    if (*count == 0) break;
    md5.Update(piece.data(), *count);
  }
  return Md5DigestHex(md5.Finish());
}

uint64_t FileSize(FileSystem& files, const std::string& path) { return files.FileLength(path).value_or(0); }

FilePresence LookForFile(FileSystem& files, const std::string& path) {
  const FindResult found = files.Search(path);
  for (const auto& entry : found.entries) {
    if (!entry.IsFolder()) return FilePresence::kPresent;
  }
  // Some files that a search does not list can still be opened (a device path, a
  // name the search rejects); those count when they hold something.
  if (FileSize(files, path) > 10) return FilePresence::kPresent;
  return found.failed ? FilePresence::kUnknown : FilePresence::kAbsent;
}

bool IsFilePresent(FileSystem& files, const std::string& path) {
  return LookForFile(files, path) == FilePresence::kPresent;
}

}  // namespace sentrel
