/*
 * Reads and writes minisign public keys, secret keys and signature files, and checks and makes
 * their signatures with libsodium. Text is split by Lines and decoded by DecodeBase64. Each parser
 * then checks the length and the two-letter algorithm tag before copying out the fixed-width
 * fields. Verify and Sign both sign the BLAKE2b-512 digest from Prehash rather than the data. They
 * then sign a second message, the 64-byte file signature followed by the trusted comment, which
 * binds the comment to that signature. The four lines that Sign writes are the layout
 * ParseSignature reads back.
 */
#include "crypto/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace sentrel::minisign {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// The longest comment line a signature file may carry; minisign's own limit is 1024.
constexpr size_t kMaxCommentLength = 1024;

// Standard base64 with "=" padding, as minisign writes it; nothing for anything else.
std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text) {
  // Every four characters carry three bytes, so the empty text and any length that is not a
  // multiple of four are refused; 88 characters, for example, give 66 bytes before padding is
  // dropped.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  uint32_t bits = 0;
  int count = 0;
  size_t padding = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    int value;
    if (c >= 'A' && c <= 'Z') {
      value = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      value = c - 'a' + 26;
    } else if (c >= '0' && c <= '9') {
      value = c - '0' + 52;
    } else if (c == '+') {
      value = 62;
    } else if (c == '/') {
      value = 63;
    } else if (c == '=' && i + 2 >= text.size()) {
      value = 0;
      ++padding;
    } else {
      return std::nullopt;
    }
    // Nothing but "=" may follow the first "=".
    if (padding > 0 && c != '=') return std::nullopt;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    if (++count == 4) {
      out.push_back(static_cast<uint8_t>(bits >> 16));
      out.push_back(static_cast<uint8_t>(bits >> 8));
      out.push_back(static_cast<uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  // Each "=" removes one byte: "QQ==" fills one group of three bytes, and the two pads cut it to
  // one.
  out.resize(out.size() - padding);
  return out;
}

std::string EncodeBase64(const uint8_t* data, size_t length) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Three bytes become four characters. A short last group is filled with zero bytes, and its
  // missing characters are written as "="; 74 bytes, for example, make 24 full groups and one
  // group of two, which gives 100 characters ending in one "=".
  for (size_t i = 0; i < length; i += 3) {
    const uint32_t a = data[i];
    const uint32_t b = i + 1 < length ? data[i + 1] : 0;
    const uint32_t c = i + 2 < length ? data[i + 2] : 0;
    const uint32_t bits = (a << 16) | (b << 8) | c;
    out += kAlphabet[(bits >> 18) & 63];
    out += kAlphabet[(bits >> 12) & 63];
    out += i + 1 < length ? kAlphabet[(bits >> 6) & 63] : '=';
    out += i + 2 < length ? kAlphabet[bits & 63] : '=';
  }
  return out;
}

// The text's lines, split at LF with a CR before it dropped; at most `limit` of them, and
// nothing when there are more.
std::optional<std::vector<std::string_view>> Lines(std::string_view text, size_t limit) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  // A text that ends in LF yields no empty last line, because the loop stops as soon as start
  // reaches the end.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Lines past the limit pass only when they are empty, so trailing blank lines are allowed but
    // any further line with text refuses the whole text.
    if (lines.size() == limit) {
      if (!line.empty()) return std::nullopt;
    } else {
      lines.push_back(line);
    }
    start = end + 1;
  }
  return lines;
}

// The error pointer is optional and may be null.
void Fail(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

// This is the unkeyed 64-byte BLAKE2b digest of the whole data, and it is what the "ED" signature
// covers.
std::array<uint8_t, 64> Prehash(std::string_view data) {
  std::array<uint8_t, 64> digest{};
  crypto_generichash_blake2b(digest.data(), digest.size(), reinterpret_cast<const uint8_t*>(data.data()), data.size(),
                             nullptr, 0);
  return digest;
}

}  // namespace

std::string KeyIdText(const KeyId& keyId) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  // minisign keeps the id little-endian and prints it as a number.
  for (size_t i = keyId.size(); i-- > 0;) {
    text += kHex[keyId[i] >> 4];
    text += kHex[keyId[i] & 15];
  }
  return text;
}

std::optional<PublicKey> ParsePublicKey(std::string_view text) {
  // With one line, that line is the bare key line; with two, the first must be the untrusted
  // comment.
  auto lines = Lines(text, 2);
  if (!lines || lines->empty()) return std::nullopt;
  std::string_view keyLine = lines->back();
  if (lines->size() == 2 && !(*lines)[0].starts_with(kUntrustedPrefix)) return std::nullopt;
  if (lines->size() == 2 && keyLine.empty()) return std::nullopt;
  auto bytes = DecodeBase64(keyLine);
  // The key line must decode to 42 bytes: the "Ed" tag, the 8-byte key id and the 32-byte Ed25519
  // public key.
  if (!bytes || bytes->size() != 2 + 8 + 32 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd') return std::nullopt;
  PublicKey key;
  std::memcpy(key.keyId.data(), bytes->data() + 2, 8);
  std::memcpy(key.key.data(), bytes->data() + 10, 32);
  return key;
}

std::optional<Signature> ParseSignature(std::string_view text, std::string* error) {
  auto lines = Lines(text, 4);
  if (!lines || lines->size() != 4) {
    Fail(error, "a signature file has four lines");
    return std::nullopt;
  }
  const std::vector<std::string_view>& l = *lines;
  // The length test runs only after starts_with has passed, so the subtraction cannot wrap.
  if (!l[0].starts_with(kUntrustedPrefix) || !l[2].starts_with(kTrustedPrefix) ||
      l[2].size() - kTrustedPrefix.size() > kMaxCommentLength) {
    Fail(error, "the signature file's comment lines are missing");
    return std::nullopt;
  }
  auto signature = DecodeBase64(l[1]);
  // The signature line holds 74 bytes: the tag, the key id and the 64-byte signature. The tag is
  // tested separately so that the error can say the signature is of the wrong kind.
  if (!signature || signature->size() != 2 + 8 + 64) {
    Fail(error, "the signature line is not one");
    return std::nullopt;
  }
  if ((*signature)[0] != 'E' || (*signature)[1] != 'D') {
    Fail(error, "the signature is not of a prehashed file");
    return std::nullopt;
  }
  // The global signature line is a bare 64-byte signature, with no tag and no id.
  auto global = DecodeBase64(l[3]);
  if (!global || global->size() != 64) {
    Fail(error, "the trusted comment's signature line is not one");
    return std::nullopt;
  }
  Signature parsed;
  std::memcpy(parsed.keyId.data(), signature->data() + 2, 8);
  std::memcpy(parsed.signature.data(), signature->data() + 10, 64);
  // The comment is kept without its prefix, in the form in which it was signed.
  parsed.trustedComment = std::string(l[2].substr(kTrustedPrefix.size()));
  std::memcpy(parsed.globalSignature.data(), global->data(), 64);
  return parsed;
}

std::optional<SecretKey> ParseSecretKey(std::string_view text, std::string* error) {
  auto lines = Lines(text, 2);
  if (!lines || lines->size() != 2 || !(*lines)[0].starts_with(kUntrustedPrefix)) {
    Fail(error, "a secret key file has an untrusted comment line and a key line");
    return std::nullopt;
  }
  // signature algorithm, key derivation algorithm, checksum algorithm, salt, two limits,
  // then key id, secret key and checksum.
  constexpr size_t kLength = 2 + 2 + 2 + 32 + 8 + 8 + 8 + 64 + 32;
  auto bytes = DecodeBase64((*lines)[1]);
  if (!bytes || bytes->size() != kLength || (*bytes)[0] != 'E' || (*bytes)[1] != 'd' || (*bytes)[4] != 'B' ||
      (*bytes)[5] != '2') {
    Fail(error, "the key line is not a minisign secret key");
    return std::nullopt;
  }
  // Bytes 2 and 3 name the key derivation, and both are zero only for a key stored unencrypted.
  if ((*bytes)[2] != 0 || (*bytes)[3] != 0) {
    Fail(error, "the secret key is protected by a password; make one without (minisign -G -W)");
    return std::nullopt;
  }
  // keynum skips the three 2-byte tags, the 32-byte salt and the two 8-byte limits, so it sits at
  // offset 54.
  const uint8_t* keynum = bytes->data() + 2 + 2 + 2 + 32 + 8 + 8;
  SecretKey key;
  std::memcpy(key.keyId.data(), keynum, 8);
  std::memcpy(key.key.data(), keynum + 8, 64);
  // The checksum covers the signature algorithm, the key id and the key; a key written
  // without a password may carry none (zeros). Either way the key's second half must be
  // the public key its first half makes.
  std::array<uint8_t, 32> checksum{};
  const uint8_t* stored = keynum + 8 + 64;
  const bool noChecksum = std::all_of(stored, stored + checksum.size(), [](uint8_t b) { return b == 0; });
  crypto_generichash_blake2b_state state;
  // The checksum is the 32-byte BLAKE2b of the 2-byte signature algorithm tag, then the key id and
  // the 64-byte key, in that order.
  crypto_generichash_blake2b_init(&state, nullptr, 0, checksum.size());
  crypto_generichash_blake2b_update(&state, bytes->data(), 2);
  crypto_generichash_blake2b_update(&state, keynum, 8 + 64);
  crypto_generichash_blake2b_final(&state, checksum.data(), checksum.size());
  std::array<uint8_t, 32> publicKey{};
  std::array<uint8_t, 64> secretKey{};
  // Only the first 32 bytes of the key are taken as the seed, so comparing the rebuilt 64 bytes
  // also tests the stored public half.
  crypto_sign_ed25519_seed_keypair(publicKey.data(), secretKey.data(), key.key.data());
  if ((!noChecksum && std::memcmp(checksum.data(), stored, checksum.size()) != 0) ||
      std::memcmp(secretKey.data(), key.key.data(), secretKey.size()) != 0) {
    Fail(error, "the secret key does not check out");
    return std::nullopt;
  }
  return key;
}

std::string Verify(const PublicKey& key, const Signature& signature, std::string_view data) {
  // A key id mismatch is reported before any signature is checked, with both ids in minisign's
  // printed form.
  if (signature.keyId != key.keyId) {
    return "it is signed with the key " + KeyIdText(signature.keyId) + ", not with " + KeyIdText(key.keyId);
  }
  const std::array<uint8_t, 64> digest = Prehash(data);
  if (crypto_sign_ed25519_verify_detached(signature.signature.data(), digest.data(), digest.size(), key.key.data()) !=
      0) {
    return "its signature does not match its content";
  }
  // This rebuilds the message exactly as Sign does, so a changed comment, or a comment taken over
  // from another signature, fails here.
  std::vector<uint8_t> global(signature.signature.begin(), signature.signature.end());
  global.insert(global.end(), signature.trustedComment.begin(), signature.trustedComment.end());
  if (crypto_sign_ed25519_verify_detached(signature.globalSignature.data(), global.data(), global.size(),
                                          key.key.data()) != 0) {
    return "the signature of its trusted comment does not match";
  }
  // The empty text means the signature checked out.
  return {};
}

std::string Sign(const SecretKey& key, std::string_view data, std::string_view trustedComment,
                 std::string_view untrustedComment) {
  const std::array<uint8_t, 64> digest = Prehash(data);
  // "ED" marks a prehashed signature; the key id and then the signature fill the rest of the 74
  // bytes.
  std::array<uint8_t, 2 + 8 + 64> line{'E', 'D'};
  std::memcpy(line.data() + 2, key.keyId.data(), 8);
  crypto_sign_ed25519_detached(line.data() + 10, nullptr, digest.data(), digest.size(), key.key.data());
  // Only the 64-byte signature, without its tag and id, goes into the message that the global
  // signature covers.
  std::vector<uint8_t> global(line.begin() + 10, line.end());
  global.insert(global.end(), trustedComment.begin(), trustedComment.end());
  std::array<uint8_t, 64> globalSignature{};
  crypto_sign_ed25519_detached(globalSignature.data(), nullptr, global.data(), global.size(), key.key.data());
  std::string text;
  // Each line ends in a single LF, and a line break inside either comment would break the
  // four-line layout that ParseSignature requires.
  text.append(kUntrustedPrefix).append(untrustedComment).append("\n");
  text.append(EncodeBase64(line.data(), line.size())).append("\n");
  text.append(kTrustedPrefix).append(trustedComment).append("\n");
  text.append(EncodeBase64(globalSignature.data(), globalSignature.size())).append("\n");
  return text;
}

}  // namespace sentrel::minisign
