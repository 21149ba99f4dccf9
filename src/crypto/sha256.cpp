/*
 * Wraps libsodium's incremental SHA-256 state in a heap-held State, so the header needs no
 * libsodium types. The constructor initializes the state, Update feeds bytes and Finish writes the
 * 32-byte digest. Sha256Hex runs that whole sequence on one string and renders the result with
 * Sha256DigestHex.
 */
#include "crypto/sha256.h"

#include <sodium.h>

namespace sentrel {

struct Sha256::State {
  crypto_hash_sha256_state state;
};

Sha256::Sha256() : state_(std::make_unique<State>()) { crypto_hash_sha256_init(&state_->state); }
Sha256::~Sha256() = default;

void Sha256::Update(const void* data, size_t length) {
  crypto_hash_sha256_update(&state_->state, static_cast<const unsigned char*>(data), length);
}

Sha256Digest Sha256::Finish() {
  Sha256Digest digest{};
  crypto_hash_sha256_final(&state_->state, digest.data());
  return digest;
}

std::string Sha256DigestHex(const Sha256Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(digest.size() * 2);
  for (uint8_t byte : digest) {
    // The high nibble comes first: byte 0x3c gives "3" then "c".
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 15]);
  }
  return text;
}

std::string Sha256Hex(std::string_view text) {
  Sha256 sha;
  sha.Update(text.data(), text.size());
  return Sha256DigestHex(sha.Finish());
}

}  // namespace sentrel
