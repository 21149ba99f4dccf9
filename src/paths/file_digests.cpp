/*
 * Reads a file once, feeding each piece to both MD5 and SHA-256, and returns both hex digests, or
 * nothing when opening or any read fails.
 */
#include "paths/file_digests.h"

#include "crypto/md5.h"
#include "crypto/sha256.h"

#include <vector>

namespace sentrel {

std::optional<FileDigests> FileDigestsOf(FileSystem& files, const std::string& path) {
  auto reader = files.OpenForReading(path);
  if (!reader) return std::nullopt;
  constexpr size_t kPieceLength = size_t{64} << 10;
  // One 64 KiB buffer per thread is kept between calls, so concurrent callers never share it.
  thread_local std::vector<unsigned char> piece(kPieceLength);
  Md5 md5;
  Sha256 sha256;
  for (;;) {
    std::optional<size_t> count = reader->Read(piece.data(), piece.size());
    if (!count) return std::nullopt;
    if (*count == 0) break;
    md5.Update(piece.data(), *count);
    sha256.Update(piece.data(), *count);
  }
  return FileDigests{Md5DigestHex(md5.Finish()), Sha256DigestHex(sha256.Finish())};
}

}  // namespace sentrel
