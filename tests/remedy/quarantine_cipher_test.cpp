#include "remedy/quarantine_cipher.h"

#include "crypto/blowfish.h"
#include "crypto/ripemd256.h"

#include <gtest/gtest.h>
#include <string>

namespace sentrel {
namespace {

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0x0F];
  }
  return hex;
}

std::string Store(std::string_view bytes) { return TransformQuarantineBytes(bytes, QuarantineDirection::kStore); }
std::string Restore(std::string_view bytes) { return TransformQuarantineBytes(bytes, QuarantineDirection::kRestore); }

// Bytes that differ from block to block, so a chain that skipped or repeated a block would show.
std::string Pattern(size_t length) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 131 + (i >> 8) * 7 + 3);
  return bytes;
}

const Blowfish& KeyedCipher() {
  static const Blowfish cipher(Ripemd256Of("61907358", 8));
  return cipher;
}

std::string Encrypt(std::string block) {
  auto* data = reinterpret_cast<uint8_t*>(block.data());
  KeyedCipher().EncryptBlock(data, data);
  return block;
}

std::string Decrypt(std::string block) {
  auto* data = reinterpret_cast<uint8_t*>(block.data());
  KeyedCipher().DecryptBlock(data, data);
  return block;
}

std::string Xor(std::string a, std::string_view b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] ^= b[i];
  return a;
}

TEST(QuarantineCipherTest, KeyIsTheRipemd256DigestOfThePassword) {
  EXPECT_EQ(Ripemd256Hex("61907358"), "a1e39ed707dadeac9aa326acb6657bb95fbbe4960973acc781f0bcf6319a68e0");
}

// A file shorter than a block is its tail alone: XORed with the start of E(F0), F0 = E(FF..FF).
TEST(QuarantineCipherTest, FiveByteFileIsXoredWithTheEncryptedInitialChain) {
  const std::string f0 = Encrypt(std::string(8, '\xFF'));
  const std::string keyStream = Encrypt(f0);
  EXPECT_EQ(Store("hello"), Xor("hello", keyStream));
  EXPECT_EQ(Hex(Store("hello")), "72abf04f8a");
  EXPECT_EQ(Restore(Store("hello")), "hello");
}

// Storing uses the decryption primitive on full blocks; the chain takes the plain blocks.
TEST(QuarantineCipherTest, StoringChainsDecryptedBlocksAndXorsTheTail) {
  const std::string plain = Pattern(19);
  const std::string x1 = plain.substr(0, 8), x2 = plain.substr(8, 8), tail = plain.substr(16);
  const std::string f0 = Encrypt(std::string(8, '\xFF'));
  const std::string f1 = Xor(x1, f0);
  const std::string f2 = Xor(x2, f1);
  const std::string expected = Xor(Decrypt(x1), f0) + Xor(Decrypt(x2), f1) + Xor(tail, Encrypt(f2));
  EXPECT_EQ(Hex(Store(plain)), Hex(expected));
}

// The vector published for the database maintainer.
TEST(QuarantineCipherTest, PublishedVector) {
  EXPECT_EQ(Hex(Store("Quarantined by Sentrel")), "5eb11142b771daf1b10348b9cc3efc97f5962db63a17");
}

// Round trips keep the length and the bytes; fed in 4096-byte chunks (or in single blocks) the transform
// gives what it gives over the whole buffer.
TEST(QuarantineCipherTest, RoundTripsAndChunkedTransformsAgree) {
  std::vector<size_t> lengths;
  for (size_t n = 0; n <= 20; ++n) lengths.push_back(n);
  for (size_t n : {4087u, 4088u, 4095u, 4096u, 4097u, 4103u, 4104u, 8191u, 8192u, 8193u, 12301u}) lengths.push_back(n);
  for (size_t length : lengths) {
    const std::string plain = Pattern(length);
    const std::string stored = Store(plain);
    ASSERT_EQ(stored.size(), length);
    if (length > 0) {
      EXPECT_NE(stored, plain) << length;
    }
    EXPECT_EQ(Restore(stored), plain) << length;

    for (size_t piece : {size_t{4096}, size_t{8}}) {
      for (auto direction : {QuarantineDirection::kStore, QuarantineDirection::kRestore}) {
        const std::string& input = direction == QuarantineDirection::kStore ? plain : stored;
        std::string chunked = input;
        auto* data = reinterpret_cast<uint8_t*>(chunked.data());
        QuarantineTransform transform(direction);
        for (size_t offset = 0; offset < length; offset += piece) {
          transform.Process(data + offset, data + offset, std::min(piece, length - offset));
        }
        EXPECT_EQ(chunked, direction == QuarantineDirection::kStore ? stored : plain)
            << "length " << length << " in pieces of " << piece;
      }
    }
  }
}

}  // namespace
}  // namespace sentrel
