// The encoding of a quarantined file's stored copy: Blowfish under a fixed key in a chaining of the
// program's own, with no header, no padding and no length field, so the copy has the file's length.
#pragma once

#include "platform/file_system.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace sentrel {

enum class QuarantineDirection {
  kStore,    // a plain file to its stored copy
  kRestore,  // a stored copy back to the plain file
};

// The transform of one file, fed from its first byte on. Every call but the last passes a whole number
// of 8-byte blocks; the last may end in 1 to 7 bytes, and nothing may follow it. Any such cut of a file
// gives the same bytes as the file in one piece.
class QuarantineTransform {
 public:
  explicit QuarantineTransform(QuarantineDirection direction);

  // in and out may be the same buffer.
  void Process(const uint8_t* in, uint8_t* out, size_t length);

 private:
  void ProcessTail(const uint8_t* in, uint8_t* out, size_t length);

  QuarantineDirection direction_;
  uint32_t chainLeft_;  // the chaining value F as its two big-endian halves
  uint32_t chainRight_;
  bool finished_ = false;  // a tail was processed
};

// The whole transform of a file held in memory.
std::string TransformQuarantineBytes(std::string_view bytes, QuarantineDirection direction);

// The whole transform from one stream to another in 4096-byte chunks, so memory does not grow with the
// file; false when reading or writing failed.
bool TransformQuarantineStream(std::istream& in, std::ostream& out, QuarantineDirection direction);

struct QuarantineFileOptions {
  // The new file is on the disk before the call returns: for a file that is renamed into place next,
  // or the copy of one that is deleted next.
  bool flush = false;
  // Runs before each piece, so windows stay live while a large file is transformed.
  std::function<void()> pump;
  // When given, receives the MD5 of what was read (32 lower-case hex digits) once the whole file was
  // transformed: what the copy holds, from the same reading.
  std::string* sourceDigest = nullptr;
};

// The whole transform of one file into another, read piece by piece through one buffer, so neither
// the heap nor the address space grows with the file (a mapping of a large file fails in a 32-bit
// process); false when reading or writing failed.
bool TransformQuarantineFile(FileSystem& files, const std::string& from, const std::string& to,
                             QuarantineDirection direction, const QuarantineFileOptions& options = {});

}  // namespace sentrel
