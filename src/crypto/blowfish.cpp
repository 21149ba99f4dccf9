#include "crypto/blowfish.h"

#include "crypto/blowfish_tables.h"

#include <cassert>

namespace sentrel {

Blowfish::Blowfish(std::span<const uint8_t> key) : p_(kBlowfishInitialP), s_(kBlowfishInitialS) {
  assert(!key.empty() && "a Blowfish key has at least one byte");
  size_t next = 0;
  for (uint32_t& word : p_) {
    uint32_t key_word = 0;
    for (int i = 0; i < 4; ++i) {
      key_word = key_word << 8 | key[next];
      next = next + 1 == key.size() ? 0 : next + 1;
    }
    word ^= key_word;
  }
  // The cipher under the partial schedule replaces the tables two words at a time, each block the
  // encryption of the one before, starting from zeros.
  uint32_t left = 0;
  uint32_t right = 0;
  for (size_t i = 0; i < p_.size(); i += 2) {
    Encrypt(left, right);
    p_[i] = left;
    p_[i + 1] = right;
  }
  for (auto& box : s_) {
    for (size_t i = 0; i < box.size(); i += 2) {
      Encrypt(left, right);
      box[i] = left;
      box[i + 1] = right;
    }
  }
}

void Blowfish::EncryptBlock(const uint8_t* in, uint8_t* out) const {
  uint32_t left = LoadBigEndian32(in);
  uint32_t right = LoadBigEndian32(in + 4);
  Encrypt(left, right);
  StoreBigEndian32(left, out);
  StoreBigEndian32(right, out + 4);
}

void Blowfish::DecryptBlock(const uint8_t* in, uint8_t* out) const {
  uint32_t left = LoadBigEndian32(in);
  uint32_t right = LoadBigEndian32(in + 4);
  Decrypt(left, right);
  StoreBigEndian32(left, out);
  StoreBigEndian32(right, out + 4);
}

}  // namespace sentrel
