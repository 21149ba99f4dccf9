// Detached signatures in minisign's format: an Ed25519 signature over the BLAKE2b-512
// digest of the file ("ED"), and a second signature over that one and a signed "trusted
// comment" that says what the file is. The update server carries one ".minisig" file
// beside each file, and the minisign tool can make and check the same files.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sentrel::minisign {

using KeyId = std::array<uint8_t, 8>;

struct PublicKey {
  KeyId keyId{};
  std::array<uint8_t, 32> key{};
};

struct SecretKey {
  KeyId keyId{};
  std::array<uint8_t, 64> key{};
};

struct Signature {
  KeyId keyId{};
  std::array<uint8_t, 64> signature{};
  std::string trustedComment;
  std::array<uint8_t, 64> globalSignature{};
};

// A ".pub" file (an untrusted comment line and the key line) or the key line alone.
std::optional<PublicKey> ParsePublicKey(std::string_view text);

// A ".minisig" file: untrusted comment, signature line, "trusted comment: " line, global
// signature line. Only prehashed ("ED") signatures are taken: a file is never read whole
// into a signature check. Nothing, with the reason in error, for anything else.
std::optional<Signature> ParseSignature(std::string_view text, std::string* error = nullptr);

// A secret key file made without a password ("minisign -G -W"). Nothing, with the reason
// in error, for an encrypted key or anything else.
std::optional<SecretKey> ParseSecretKey(std::string_view text, std::string* error = nullptr);

// Whether the signature is the key's over the data and its trusted comment; the empty text
// when it is, what is wrong otherwise.
std::string Verify(const PublicKey& key, const Signature& signature, std::string_view data);

// The ".minisig" text of the data, with the trusted comment signed and the untrusted one
// beside it. The comments must be single lines.
std::string Sign(const SecretKey& key, std::string_view data, std::string_view trustedComment,
                 std::string_view untrustedComment);

// The key id as minisign prints it: 16 hexadecimal digits, most significant first.
std::string KeyIdText(const KeyId& keyId);

}  // namespace sentrel::minisign
