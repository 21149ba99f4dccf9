// MD5 message digest (RFC 1321), the digest of file contents in reports, the index and signatures.
#pragma once

#include "crypto/md4_family_blocks.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sentrel {

using Md5Digest = std::array<uint8_t, 16>;

// Incremental digest: Update any number of times, then Finish. Finish leaves the object ready for a new
// message.
class Md5 {
 public:
  Md5();

  void Update(const void* data, size_t length);
  Md5Digest Finish();

 private:
  void Reset();

  std::array<uint32_t, 4> state_;
  md4_family::Blocks blocks_;
};

Md5Digest Md5Of(const void* data, size_t length);

// 32 lower-case hexadecimal digits, high nibble of each byte first.
std::string Md5DigestHex(const Md5Digest& digest);

// Md5DigestHex(Md5Of(text)).
std::string Md5Hex(std::string_view text);

}  // namespace sentrel
