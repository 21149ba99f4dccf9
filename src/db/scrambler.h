// The byte scrambler of every data file the program reads or writes: the signature
// database, its partial updates and the language files. A 16-bit running state, fed
// back with each plain byte, masks the next byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sentrel {

struct ScramblerKey {
  uint16_t multiplier = 0;
  uint16_t increment = 0;
  uint16_t startValue = 0;
};

// The one key of all data files. Files made by other tools must use the same three
// words, or the program reads them as noise; the maintainer's notes in the README
// state them.
inline constexpr ScramblerKey kDataFileKey{0xA3C5, 0x5B1D, 0x3E71};

// Both return false and write nothing when the lengths differ. Decoding may work in
// place (source == destination); encoding needs a distinct destination.
bool DecodeBuffer(const unsigned char* source, size_t sourceLength, unsigned char* destination,
                  size_t destinationLength, const ScramblerKey& key = kDataFileKey);
bool EncodeBuffer(const unsigned char* source, size_t sourceLength, unsigned char* destination,
                  size_t destinationLength, const ScramblerKey& key = kDataFileKey);

// Encoding of a text that is written out piece by piece: the running state goes on from
// one piece to the next, so the pieces together are the encoding of the whole text.
class StreamEncoder {
 public:
  explicit StreamEncoder(const ScramblerKey& key = kDataFileKey) : key_(key), state_(key.startValue) {}
  void Encode(const unsigned char* source, size_t length, unsigned char* destination);

 private:
  ScramblerKey key_;
  uint16_t state_;
};

// Whole-text forms of the two directions.
void DecodeInPlace(std::string& bytes, const ScramblerKey& key = kDataFileKey);
std::string Encode(std::string_view plain, const ScramblerKey& key = kDataFileKey);
std::string Decode(std::string_view scrambled, const ScramblerKey& key = kDataFileKey);

}  // namespace sentrel
