/*
 * Computes MD5 digests. Md5 keeps four 32-bit chaining words and passes its input to
 * md4_family::Blocks, which cuts it into 64-byte blocks and calls CompressBlocks once for each run
 * of whole blocks. Finish has Blocks pad the message and compress the last one or two blocks. It
 * then writes the chaining words out as the 16-byte digest and resets, so one object can hash one
 * message after another. Md5Of, Md5DigestHex and Md5Hex wrap that Update-then-Finish sequence for
 * a single buffer or a text.
 */
#include "crypto/md5.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace sentrel {
namespace {

using md4_family::kBlockLength;
using md4_family::LoadLittleEndian32;
using md4_family::StoreLittleEndian32;

// The four step kinds. Each step is a = b + rotl(a + f(b, c, d) + word + constant, shift); b is the
// result of the step just before, so the terms that do not depend on it are added first and only the
// last operations of f wait for it.

template <int Shift>
inline void StepF(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t word, uint32_t constant) {
  // The word and constant do not depend on b, so they are added first; the function picks c where
  // a bit of b is 1 and d where it is 0.
  a += word + constant;
  a += d ^ (b & (c ^ d));
  a = std::rotl(a, Shift) + b;
}

// (b & d) | (c & ~d) with the two halves added: they share no bit, and the half without b is ready
// before b is.
template <int Shift>
inline void StepG(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t word, uint32_t constant) {
  a += word + constant;
  a += c & ~d;
  a += b & d;
  a = std::rotl(a, Shift) + b;
}

template <int Shift>
inline void StepH(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t word, uint32_t constant) {
  a += word + constant;
  // The third round's function is plain parity of the three words.
  a += b ^ c ^ d;
  a = std::rotl(a, Shift) + b;
}

template <int Shift>
inline void StepI(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t word, uint32_t constant) {
  a += word + constant;
  // Where a bit of d is 0, b | ~d is all ones there, so that bit of the result is the inverse of
  // c.
  a += c ^ (b | ~d);
  a = std::rotl(a, Shift) + b;
}

// Runs the compression function over block_count whole blocks read straight from the caller's buffer.
void CompressBlocks(std::array<uint32_t, 4>& state, const uint8_t* data, size_t block_count) {
  // The chaining words stay in locals across every block and are written back to state only once,
  // after the last block.
  uint32_t a = state[0];
  uint32_t b = state[1];
  uint32_t c = state[2];
  uint32_t d = state[3];
  for (; block_count != 0; --block_count, data += kBlockLength) {
    uint32_t x[16];
    // The sixteen message words are read little-endian whatever the host's byte order.
    for (int i = 0; i < 16; ++i) x[i] = LoadLittleEndian32(data + 4 * i);
    // These are kept for the feed-forward at the end of the block, where each block's result is
    // the rounds' output plus the words it started from.
    const uint32_t start_a = a;
    const uint32_t start_b = b;
    const uint32_t start_c = c;
    const uint32_t start_d = d;

    // In round one the register that takes the new value rotates a, d, c, b from step to step, and
    // the message words go in order 0 to 15.
    StepF<7>(a, b, c, d, x[0], 0xd76aa478);
    StepF<12>(d, a, b, c, x[1], 0xe8c7b756);
    StepF<17>(c, d, a, b, x[2], 0x242070db);
    StepF<22>(b, c, d, a, x[3], 0xc1bdceee);
    StepF<7>(a, b, c, d, x[4], 0xf57c0faf);
    StepF<12>(d, a, b, c, x[5], 0x4787c62a);
    StepF<17>(c, d, a, b, x[6], 0xa8304613);
    StepF<22>(b, c, d, a, x[7], 0xfd469501);
    StepF<7>(a, b, c, d, x[8], 0x698098d8);
    StepF<12>(d, a, b, c, x[9], 0x8b44f7af);
    StepF<17>(c, d, a, b, x[10], 0xffff5bb1);
    StepF<22>(b, c, d, a, x[11], 0x895cd7be);
    StepF<7>(a, b, c, d, x[12], 0x6b901122);
    StepF<12>(d, a, b, c, x[13], 0xfd987193);
    StepF<17>(c, d, a, b, x[14], 0xa679438e);
    StepF<22>(b, c, d, a, x[15], 0x49b40821);

    // In round two the word index grows by 5 modulo 16 each step: 1, 6, 11, 0, 5 and so on.
    StepG<5>(a, b, c, d, x[1], 0xf61e2562);
    StepG<9>(d, a, b, c, x[6], 0xc040b340);
    StepG<14>(c, d, a, b, x[11], 0x265e5a51);
    StepG<20>(b, c, d, a, x[0], 0xe9b6c7aa);
    StepG<5>(a, b, c, d, x[5], 0xd62f105d);
    StepG<9>(d, a, b, c, x[10], 0x02441453);
    StepG<14>(c, d, a, b, x[15], 0xd8a1e681);
    StepG<20>(b, c, d, a, x[4], 0xe7d3fbc8);
    StepG<5>(a, b, c, d, x[9], 0x21e1cde6);
    StepG<9>(d, a, b, c, x[14], 0xc33707d6);
    StepG<14>(c, d, a, b, x[3], 0xf4d50d87);
    StepG<20>(b, c, d, a, x[8], 0x455a14ed);
    StepG<5>(a, b, c, d, x[13], 0xa9e3e905);
    StepG<9>(d, a, b, c, x[2], 0xfcefa3f8);
    StepG<14>(c, d, a, b, x[7], 0x676f02d9);
    StepG<20>(b, c, d, a, x[12], 0x8d2a4c8a);

    // In round three the word index grows by 3 modulo 16: 5, 8, 11, 14, 1 and so on.
    StepH<4>(a, b, c, d, x[5], 0xfffa3942);
    StepH<11>(d, a, b, c, x[8], 0x8771f681);
    StepH<16>(c, d, a, b, x[11], 0x6d9d6122);
    StepH<23>(b, c, d, a, x[14], 0xfde5380c);
    StepH<4>(a, b, c, d, x[1], 0xa4beea44);
    StepH<11>(d, a, b, c, x[4], 0x4bdecfa9);
    StepH<16>(c, d, a, b, x[7], 0xf6bb4b60);
    StepH<23>(b, c, d, a, x[10], 0xbebfbc70);
    StepH<4>(a, b, c, d, x[13], 0x289b7ec6);
    StepH<11>(d, a, b, c, x[0], 0xeaa127fa);
    StepH<16>(c, d, a, b, x[3], 0xd4ef3085);
    StepH<23>(b, c, d, a, x[6], 0x04881d05);
    StepH<4>(a, b, c, d, x[9], 0xd9d4d039);
    StepH<11>(d, a, b, c, x[12], 0xe6db99e5);
    StepH<16>(c, d, a, b, x[15], 0x1fa27cf8);
    StepH<23>(b, c, d, a, x[2], 0xc4ac5665);

    // In round four the word index grows by 7 modulo 16: 0, 7, 14, 5, 12 and so on.
    StepI<6>(a, b, c, d, x[0], 0xf4292244);
    StepI<10>(d, a, b, c, x[7], 0x432aff97);
    StepI<15>(c, d, a, b, x[14], 0xab9423a7);
    StepI<21>(b, c, d, a, x[5], 0xfc93a039);
    StepI<6>(a, b, c, d, x[12], 0x655b59c3);
    StepI<10>(d, a, b, c, x[3], 0x8f0ccc92);
    StepI<15>(c, d, a, b, x[10], 0xffeff47d);
    StepI<21>(b, c, d, a, x[1], 0x85845dd1);
    StepI<6>(a, b, c, d, x[8], 0x6fa87e4f);
    StepI<10>(d, a, b, c, x[15], 0xfe2ce6e0);
    StepI<15>(c, d, a, b, x[6], 0xa3014314);
    StepI<21>(b, c, d, a, x[13], 0x4e0811a1);
    StepI<6>(a, b, c, d, x[4], 0xf7537e82);
    StepI<10>(d, a, b, c, x[11], 0xbd3af235);
    StepI<15>(c, d, a, b, x[2], 0x2ad7d2bb);
    StepI<21>(b, c, d, a, x[9], 0xeb86d391);

    // These additions wrap modulo 2^32 through unsigned arithmetic.
    a += start_a;
    b += start_b;
    c += start_c;
    d += start_d;
  }
  state = {a, b, c, d};
}

}  // namespace

Md5::Md5() { Reset(); }

void Md5::Reset() {
  // Finish also calls Reset, so every message starts from these chaining words.
  state_ = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  blocks_.Reset();
}

void Md5::Update(const void* data, size_t length) {
  blocks_.Update(data, length, [this](const uint8_t* blocks, size_t count) { CompressBlocks(state_, blocks, count); });
}

Md5Digest Md5::Finish() {
  // Blocks appends the 0x80 byte, zeros and the 64-bit bit length so that the message ends on a
  // block boundary. Every byte therefore reaches CompressBlocks before the digest is read.
  blocks_.Finish([this](const uint8_t* blocks, size_t count) { CompressBlocks(state_, blocks, count); });

  Md5Digest digest;
  // The digest is state_[0] to state_[3], each stored low byte first.
  for (size_t i = 0; i < 4; ++i) StoreLittleEndian32(state_[i], digest.data() + 4 * i);
  Reset();
  return digest;
}

// A zero length with null data gives the digest of the empty message, because Blocks::Update
// returns before it touches data.
Md5Digest Md5Of(const void* data, size_t length) {
  Md5 md5;
  md5.Update(data, length);
  return md5.Finish();
}

std::string Md5DigestHex(const Md5Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  // Each byte gives two characters, so the 16-byte digest gives 32; for example, the byte 0x3a
  // gives '3' then 'a'.
  std::string hex(2 * digest.size(), '\0');
  for (size_t i = 0; i < digest.size(); ++i) {
    hex[2 * i] = kDigits[digest[i] >> 4];
    hex[2 * i + 1] = kDigits[digest[i] & 0x0F];
  }
  return hex;
}

std::string Md5Hex(std::string_view text) { return Md5DigestHex(Md5Of(text.data(), text.size())); }

}  // namespace sentrel
