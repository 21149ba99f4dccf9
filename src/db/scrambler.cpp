/*
 * Masks each byte with the high byte of a 16-bit running state, then advances the state from the
 * plain byte by NextState, so encoder and decoder move through the same states. Decoding feeds
 * back the byte it has just recovered and encoding the byte it was given, which is why the two
 * loops differ only in which byte they read. StreamEncoder keeps the state between calls, so a
 * text encoded piece by piece comes out the same as one encoded whole. The string forms wrap the
 * buffer functions and always pass equal lengths.
 */
#include "db/scrambler.h"

namespace sentrel {
namespace {

// Only the low byte of the state meets the plain byte, and their sum is cut to eight
// bits before the 16-bit multiply-add; both directions feed back the plain byte, so
// decoding can overwrite its input as it goes.
inline uint16_t NextState(uint16_t state, unsigned char plain, const ScramblerKey& key) {
  // The sum wraps at eight bits: a plain byte 0xF0 with a low state byte 0x20 gives 0x110, cut to
  // 0x10. The multiply-add that follows is truncated to 16 bits by the cast.
  const unsigned sum = (plain + (state & 0xFFu)) & 0xFFu;
  return static_cast<uint16_t>(sum * key.multiplier + key.increment);
}

}  // namespace

bool DecodeBuffer(const unsigned char* source, size_t sourceLength, unsigned char* destination,
                  size_t destinationLength, const ScramblerKey& key) {
  // Checked before the loop, so a mismatch leaves the destination untouched.
  if (sourceLength != destinationLength) return false;
  uint16_t state = key.startValue;
  for (size_t i = 0; i < sourceLength; ++i) {
    // Only the state's high byte masks: with state 0x1234 the mask is 0x12, and a scrambled 0x53
    // decodes to 0x41. source[i] is read before destination[i] is written, so the two may be the
    // same buffer.
    const auto plain = static_cast<unsigned char>(source[i] ^ (state >> 8));
    destination[i] = plain;
    state = NextState(state, plain, key);
  }
  return true;
}

bool EncodeBuffer(const unsigned char* source, size_t sourceLength, unsigned char* destination,
                  size_t destinationLength, const ScramblerKey& key) {
  if (sourceLength != destinationLength) return false;
  uint16_t state = key.startValue;
  for (size_t i = 0; i < sourceLength; ++i) {
    const unsigned char plain = source[i];
    destination[i] = static_cast<unsigned char>(plain ^ (state >> 8));
    state = NextState(state, plain, key);
  }
  return true;
}

void StreamEncoder::Encode(const unsigned char* source, size_t length, unsigned char* destination) {
  // Works on a copy and stores it back only at the end, so the next call goes on from the state
  // this piece ended in.
  uint16_t state = state_;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char plain = source[i];
    destination[i] = static_cast<unsigned char>(plain ^ (state >> 8));
    state = NextState(state, plain, key_);
  }
  state_ = state;
}

void DecodeInPlace(std::string& bytes, const ScramblerKey& key) {
  auto* data = reinterpret_cast<unsigned char*>(bytes.data());
  // Both lengths are the string's size, so the length check cannot fail and the result is not
  // looked at.
  DecodeBuffer(data, bytes.size(), data, bytes.size(), key);
}

std::string Encode(std::string_view plain, const ScramblerKey& key) {
  // Scrambled output always has the input's length, one byte for each byte.
  std::string scrambled(plain.size(), '\0');
  EncodeBuffer(reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
               reinterpret_cast<unsigned char*>(scrambled.data()), scrambled.size(), key);
  return scrambled;
}

std::string Decode(std::string_view scrambled, const ScramblerKey& key) {
  // Copies first, because decoding happens in place.
  std::string plain(scrambled);
  DecodeInPlace(plain, key);
  return plain;
}

}  // namespace sentrel
