// The bzip2 layer of the signature database: decompression into the in-memory
// database, and compression for the maintainer's tool.
#pragma once

#include "db/memory_stream.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace sentrel {

// The size of the pieces in which decompressed data is collected.
inline constexpr size_t kDecompressPieceLength = 65536;

// The most text that bzip2 data may decompress to. A signature database is a few
// megabytes of text; a few kilobytes of bzip2 data can claim gigabytes, which a 32-bit
// program has no room for.
inline constexpr size_t kMaxDecompressedLength = size_t{512} << 20;

// The decompressed bytes of bzip2 data; nothing when the data is not bzip2, is
// damaged, ends before its end-of-stream mark, decompresses to more than maxLength
// bytes or needs more memory than the system gives. Streams written back to back (as
// parallel compressors write them) decompress as one text.
std::optional<std::string> Bzip2Decompress(std::string_view compressed, size_t maxLength = kMaxDecompressedLength);

// The same, appended to the stream's content; false when the data is not whole bzip2
// data (or too much of it), in which case the stream holds a part of the output.
bool Bzip2DecompressInto(std::string_view compressed, MemoryStream& output, size_t maxLength = kMaxDecompressedLength);

// Replaces the stream's content by its decompression and rewinds it; returns false
// and leaves the content untouched when it is not valid bzip2 data or too much of it.
bool DecompressInPlace(MemoryStream& stream, size_t maxLength = kMaxDecompressedLength);

// One bzip2 stream of the bytes, with 900 kB blocks; nothing only when libbz2 fails.
std::optional<std::string> Bzip2Compress(std::string_view plain);

// Whether the bytes begin as a bzip2 stream does ("BZh" and a block size digit).
bool HasBzip2Signature(std::string_view bytes);

}  // namespace sentrel
