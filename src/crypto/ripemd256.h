// RIPEMD-256 message digest (Dobbertin, Bosselaers, Preneel), which derives the quarantine's cipher key.
#pragma once

#include "crypto/md4_family_blocks.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sentrel {

using Ripemd256Digest = std::array<uint8_t, 32>;

// Incremental digest: Update any number of times, then Finish. Finish leaves the object ready for a new
// message.
class Ripemd256 {
 public:
  Ripemd256();

  void Update(const void* data, size_t length);
  Ripemd256Digest Finish();

 private:
  void Reset();

  std::array<uint32_t, 8> state_;
  md4_family::Blocks blocks_;
};

Ripemd256Digest Ripemd256Of(const void* data, size_t length);

// 64 lower-case hexadecimal digits, high nibble of each byte first.
std::string Ripemd256Hex(std::string_view text);

}  // namespace sentrel
