// SHA-256 (FIPS 180-4), the digest the autostart listing gives beside MD5, from libsodium.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sentrel {

using Sha256Digest = std::array<uint8_t, 32>;

// Incremental digest: Update any number of times, then Finish once.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, size_t length);
  Sha256Digest Finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// 64 lower-case hexadecimal digits.
std::string Sha256DigestHex(const Sha256Digest& digest);
std::string Sha256Hex(std::string_view text);

}  // namespace sentrel
