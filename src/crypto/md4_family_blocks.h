// What the digests of the MD4 family (MD5, RIPEMD-256) share: little-endian words, the
// message cut into 64-byte blocks, and the padding that ends it (a 1 bit, zeros up to 56
// bytes into the last block, then the message length in bits as 64 bits, little-endian,
// counted modulo 2^64).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sentrel::md4_family {

inline constexpr size_t kBlockLength = 64;

inline uint32_t LoadLittleEndian32(const uint8_t* bytes) {
  uint32_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    word = (word >> 24) | ((word >> 8) & 0xFF00u) | ((word << 8) & 0xFF0000u) | (word << 24);
  }
  return word;
}

inline void StoreLittleEndian32(uint32_t word, uint8_t* bytes) {
  bytes[0] = static_cast<uint8_t>(word);
  bytes[1] = static_cast<uint8_t>(word >> 8);
  bytes[2] = static_cast<uint8_t>(word >> 16);
  bytes[3] = static_cast<uint8_t>(word >> 24);
}

// Cuts a message fed in pieces of any length into whole blocks for a compression function
// compress(const uint8_t* blocks, size_t count). Whole blocks of the caller's data go to it
// straight from the caller's buffer; only a block split between pieces is gathered here.
class Blocks {
 public:
  void Reset() {
    totalLength_ = 0;
    pendingLength_ = 0;
  }

  template <class Compress>
  void Update(const void* data, size_t length, Compress&& compress) {
    if (length == 0) return;  // data may then be null, which memcpy must not see
    auto bytes = static_cast<const uint8_t*>(data);
    totalLength_ += length;
    if (pendingLength_ != 0) {
      const size_t taken = std::min(length, kBlockLength - pendingLength_);
      std::memcpy(pending_.data() + pendingLength_, bytes, taken);
      pendingLength_ += taken;
      bytes += taken;
      length -= taken;
      if (pendingLength_ < kBlockLength) return;
      compress(pending_.data(), size_t{1});
      pendingLength_ = 0;
    }
    const size_t wholeBlocks = length / kBlockLength;
    if (wholeBlocks != 0) compress(bytes, wholeBlocks);
    bytes += wholeBlocks * kBlockLength;
    length -= wholeBlocks * kBlockLength;
    if (length != 0) std::memcpy(pending_.data(), bytes, length);
    pendingLength_ = length;
  }

  // Pads the message and compresses its last blocks; the object is then ready for a new one.
  template <class Compress>
  void Finish(Compress&& compress) {
    const uint64_t bitLength = totalLength_ << 3;
    uint8_t tail[2 * kBlockLength] = {0x80};
    const size_t tailLength = pendingLength_ < 56 ? 64 - pendingLength_ : 128 - pendingLength_;
    StoreLittleEndian32(static_cast<uint32_t>(bitLength), tail + tailLength - 8);
    StoreLittleEndian32(static_cast<uint32_t>(bitLength >> 32), tail + tailLength - 4);
    Update(tail, tailLength, compress);
    Reset();
  }

 private:
  uint64_t totalLength_ = 0;  // bytes taken so far
  std::array<uint8_t, kBlockLength> pending_{};
  size_t pendingLength_ = 0;  // bytes of pending_ in use, always below a block
};

}  // namespace sentrel::md4_family
