// Blowfish (Schneier, 1993): the block cipher of the quarantine's stored copies. A block is 64 bits, read
// as two big-endian 32-bit halves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sentrel {

class Blowfish {
 public:
  static constexpr size_t kBlockLength = 8;
  static constexpr size_t kMaxKeyLength = 72;  // key bytes past these never reach the P-array

  // The key schedule for a key of 1 to 72 bytes (the algorithm's own range is 4 to 56); the key's bytes
  // repeat over the P-array.
  explicit Blowfish(std::span<const uint8_t> key);

  // The halves in place; the hot loops call these, so they stay in the header.
  void Encrypt(uint32_t& left, uint32_t& right) const {
    uint32_t l = left ^ p_[0];
    uint32_t r = right;
    r ^= Feistel(l) ^ p_[1];
    l ^= Feistel(r) ^ p_[2];
    r ^= Feistel(l) ^ p_[3];
    l ^= Feistel(r) ^ p_[4];
    r ^= Feistel(l) ^ p_[5];
    l ^= Feistel(r) ^ p_[6];
    r ^= Feistel(l) ^ p_[7];
    l ^= Feistel(r) ^ p_[8];
    r ^= Feistel(l) ^ p_[9];
    l ^= Feistel(r) ^ p_[10];
    r ^= Feistel(l) ^ p_[11];
    l ^= Feistel(r) ^ p_[12];
    r ^= Feistel(l) ^ p_[13];
    l ^= Feistel(r) ^ p_[14];
    r ^= Feistel(l) ^ p_[15];
    l ^= Feistel(r) ^ p_[16];
    left = r ^ p_[17];
    right = l;
  }

  void Decrypt(uint32_t& left, uint32_t& right) const {
    uint32_t l = left ^ p_[17];
    uint32_t r = right;
    r ^= Feistel(l) ^ p_[16];
    l ^= Feistel(r) ^ p_[15];
    r ^= Feistel(l) ^ p_[14];
    l ^= Feistel(r) ^ p_[13];
    r ^= Feistel(l) ^ p_[12];
    l ^= Feistel(r) ^ p_[11];
    r ^= Feistel(l) ^ p_[10];
    l ^= Feistel(r) ^ p_[9];
    r ^= Feistel(l) ^ p_[8];
    l ^= Feistel(r) ^ p_[7];
    r ^= Feistel(l) ^ p_[6];
    l ^= Feistel(r) ^ p_[5];
    r ^= Feistel(l) ^ p_[4];
    l ^= Feistel(r) ^ p_[3];
    r ^= Feistel(l) ^ p_[2];
    l ^= Feistel(r) ^ p_[1];
    left = r ^ p_[0];
    right = l;
  }

  // Eight bytes; in and out may be the same block.
  void EncryptBlock(const uint8_t* in, uint8_t* out) const;
  void DecryptBlock(const uint8_t* in, uint8_t* out) const;

 private:
  uint32_t Feistel(uint32_t x) const {
    return ((s_[0][x >> 24] + s_[1][(x >> 16) & 0xFF]) ^ s_[2][(x >> 8) & 0xFF]) + s_[3][x & 0xFF];
  }

  std::array<uint32_t, 18> p_;
  std::array<std::array<uint32_t, 256>, 4> s_;
};

inline uint32_t LoadBigEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | uint32_t{bytes[3]};
}

inline void StoreBigEndian32(uint32_t word, uint8_t* bytes) {
  bytes[0] = static_cast<uint8_t>(word >> 24);
  bytes[1] = static_cast<uint8_t>(word >> 16);
  bytes[2] = static_cast<uint8_t>(word >> 8);
  bytes[3] = static_cast<uint8_t>(word);
}

}  // namespace sentrel
