// Fuzzes the signature files the update fetches beside each file, and the key files: the
// parsers must refuse what is not one without a crash, and a parsed signature is checked
// against a fixed text, which it must never pass unless it was made for it.
#include "crypto/minisign.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The repository's test key's public half.
constexpr const char* kPublicKey = "RWR0V9okbmZeiUfQ6PLBjQVxKH4lL7vs0B00+9RW52M9buwaZZapOTBv";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto signature = sentrel::minisign::ParseSignature(text, &error);
  if (signature.has_value() == !error.empty()) __builtin_trap();
  if (signature) {
    static const sentrel::minisign::PublicKey key = *sentrel::minisign::ParsePublicKey(kPublicKey);
    // Nobody but the key's holder can make a signature of this text: one that passes is a
    // fault of the check.
    if (sentrel::minisign::Verify(key, *signature, "fuzz: text nobody signed").empty()) __builtin_trap();
  }
  sentrel::minisign::ParsePublicKey(text);
  sentrel::minisign::ParseSecretKey(text, &error);
  return 0;
}
