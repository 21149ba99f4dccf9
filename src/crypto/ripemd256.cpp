#include "crypto/ripemd256.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace sentrel {
namespace {

using md4_family::kBlockLength;
using md4_family::LoadLittleEndian32;
using md4_family::StoreLittleEndian32;

// The message word and the rotation of each of the 64 steps, for the left and the right line.
constexpr uint8_t kLeftWord[64] = {0,  1,  2,  3,  4, 5, 6,  7,  8,  9, 10, 11, 12, 13, 14, 15, 7,  4, 13, 1, 10, 6,
                                   15, 3,  12, 0,  9, 5, 2,  14, 11, 8, 3,  10, 14, 4,  9,  15, 8,  1, 2,  7, 0,  6,
                                   13, 11, 5,  12, 1, 9, 11, 10, 0,  8, 12, 4,  13, 3,  7,  15, 14, 5, 6,  2};
constexpr uint8_t kRightWord[64] = {5,  14, 7,  0,  9, 2,  11, 4, 13, 6,  15, 8, 1, 10, 3, 12, 6, 11, 3,  7, 0,  13,
                                    5,  10, 14, 15, 8, 12, 4,  9, 1,  2,  15, 5, 1, 3,  7, 14, 6, 9,  11, 8, 12, 2,
                                    10, 0,  4,  13, 8, 6,  4,  1, 3,  11, 15, 0, 5, 12, 2, 13, 9, 7,  10, 14};
constexpr uint8_t kLeftShift[64] = {11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6, 7,  9,  8, 7,  6,  8,  13, 11, 9,
                                    7,  15, 7,  12, 15, 9,  11, 7,  13, 12, 11, 13, 6, 7,  14, 9, 13, 15, 14, 8,  13, 6,
                                    5,  12, 7,  5,  11, 12, 14, 15, 14, 15, 9,  8,  9, 14, 5,  6, 8,  6,  5,  12};
constexpr uint8_t kRightShift[64] = {8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,
                                     9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11,
                                     9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14, 13, 13, 7,  5,
                                     15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,  12, 5,  15, 8};
constexpr uint32_t kLeftConstant[4] = {0x00000000, 0x5a827999, 0x6ed9eba1, 0x8f1bbcdc};
constexpr uint32_t kRightConstant[4] = {0x50a28be6, 0x5c4dd124, 0x6d703ef3, 0x00000000};

// The four boolean functions; the left line takes them in the order 0 1 2 3, the right line 3 2 1 0.
inline uint32_t Boolean(int which, uint32_t x, uint32_t y, uint32_t z) {
  switch (which) {
    case 0:
      return x ^ y ^ z;
    case 1:
      return (x & y) | (~x & z);
    case 2:
      return (x | ~y) ^ z;
    default:
      return (x & z) | (y & ~z);
  }
}

// One line's step on the working words (a, b, c, d), which rotate so that the next step's a is this d.
inline void Step(uint32_t (&w)[4], int function, uint32_t word, uint32_t constant, int shift) {
  const uint32_t t = std::rotl(w[0] + Boolean(function, w[1], w[2], w[3]) + word + constant, shift);
  w[0] = w[3];
  w[3] = w[2];
  w[2] = w[1];
  w[1] = t;
}

// The key derivation hashes a few bytes once, so the compression favours the tables above over speed.
void CompressBlock(std::array<uint32_t, 8>& state, const uint8_t* block) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLittleEndian32(block + 4 * i);
  uint32_t left[4] = {state[0], state[1], state[2], state[3]};
  uint32_t right[4] = {state[4], state[5], state[6], state[7]};
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 16; ++i) {
      const int step = 16 * round + i;
      Step(left, round, x[kLeftWord[step]], kLeftConstant[round], kLeftShift[step]);
      Step(right, 3 - round, x[kRightWord[step]], kRightConstant[round], kRightShift[step]);
    }
    // Sixteen steps bring the rotating words back to their places; then the lines trade one word:
    // a after the first round, b after the second, c after the third, d after the fourth.
    std::swap(left[round], right[round]);
  }
  for (int i = 0; i < 4; ++i) {
    state[i] += left[i];
    state[4 + i] += right[i];
  }
}

}  // namespace

Ripemd256::Ripemd256() { Reset(); }

void Ripemd256::Reset() {
  state_ = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0x76543210, 0xfedcba98, 0x89abcdef, 0x01234567};
  blocks_.Reset();
}

void Ripemd256::Update(const void* data, size_t length) {
  blocks_.Update(data, length, [this](const uint8_t* blocks, size_t count) {
    for (size_t i = 0; i < count; ++i) CompressBlock(state_, blocks + i * kBlockLength);
  });
}

Ripemd256Digest Ripemd256::Finish() {
  blocks_.Finish([this](const uint8_t* blocks, size_t count) {
    for (size_t i = 0; i < count; ++i) CompressBlock(state_, blocks + i * kBlockLength);
  });

  Ripemd256Digest digest;
  for (size_t i = 0; i < state_.size(); ++i) StoreLittleEndian32(state_[i], digest.data() + 4 * i);
  Reset();
  return digest;
}

Ripemd256Digest Ripemd256Of(const void* data, size_t length) {
  Ripemd256 ripemd;
  ripemd.Update(data, length);
  return ripemd.Finish();
}

std::string Ripemd256Hex(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const Ripemd256Digest digest = Ripemd256Of(text.data(), text.size());
  std::string hex(2 * digest.size(), '\0');
  for (size_t i = 0; i < digest.size(); ++i) {
    hex[2 * i] = kDigits[digest[i] >> 4];
    hex[2 * i + 1] = kDigits[digest[i] & 0x0F];
  }
  return hex;
}

}  // namespace sentrel
