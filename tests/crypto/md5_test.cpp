/*
 * Checks the MD5 digest: one-shot hex digests of fixed messages, the hex spelling, streaming
 * through Update in pieces, and the reset done by Finish. Md5Hex hashes a string to lower-case hex
 * and Md5Of hashes a pointer and length to a digest. An Md5 object takes any sequence of Update
 * calls until Finish returns the digest.
 */
#include "crypto/md5.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

struct KnownDigest {
  std::string message;
  std::string hex;
};

TEST(Md5Test, MatchesRfc1321TestSuite) {
  const std::vector<KnownDigest> cases = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Md5Hex(c.message), c.hex) << "message \"" << c.message << "\"";
  }
}

TEST(Md5Test, DigestOfBytesAboveSevenBitsAndOfAMillionBytes) {
  // Bytes with the high bit set must not be sign-extended; a long message crosses many blocks.
  const std::string high_bytes = "\x80\xff\xfe";
  EXPECT_EQ(Md5Hex(high_bytes), "8863ba4be8d270433ae4579b131106fe");
  // A million bytes spans 15625 blocks of 64 bytes.
  EXPECT_EQ(Md5Hex(std::string(1000000, 'a')), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(Md5Test, HexIsLowerCaseHighNibbleFirst) {
  // The digest is zeroed, then only its first and last bytes are set, so the hex shows the nibble
  // order ("a5") and a kept leading zero ("0f").
  Md5Digest digest{};
  digest[0] = 0xA5;
  digest[15] = 0x0F;
  EXPECT_EQ(Md5DigestHex(digest), "a500000000000000000000000000000f");
}

// Every split of messages around the 55/56-byte padding edge and the 64-byte block edge, fed in two or
// three pieces, must give the one-shot digest.
TEST(Md5Test, IncrementalMatchesOneShotAcrossBlockEdges) {
  // At 56 bytes the padding marker and the eight-byte length no longer fit after the data in one
  // 64-byte block, so Finish must add a block. 120 is the same edge one block later.
  for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 129u}) {
    std::string message(length, '\0');
    // The char cast wraps i * 37 + 11 modulo 256, giving varied bytes, so a piece placed at the
    // wrong offset changes the digest.
    for (size_t i = 0; i < length; ++i) message[i] = static_cast<char>(i * 37 + 11);
    const Md5Digest expected = Md5Of(message.data(), message.size());

    // first runs from 0 through length, so empty first and last pieces are covered and Update with
    // length zero must change nothing.
    for (size_t first = 0; first <= length; ++first) {
      Md5 two_pieces;
      two_pieces.Update(message.data(), first);
      two_pieces.Update(message.data() + first, length - first);
      EXPECT_EQ(two_pieces.Finish(), expected) << "length " << length << " split at " << first;

      // second halves the remainder. For length 65 and first 10, second is 37, so the pieces are
      // 10, 27 and 28 bytes.
      const size_t second = first + (length - first) / 2;
      Md5 three_pieces;
      three_pieces.Update(message.data(), first);
      three_pieces.Update(message.data() + first, second - first);
      three_pieces.Update(message.data() + second, length - second);
      EXPECT_EQ(three_pieces.Finish(), expected) << "length " << length << " split at " << first << ", " << second;
    }

    Md5 byte_by_byte;
    for (char c : message) byte_by_byte.Update(&c, 1);
    EXPECT_EQ(byte_by_byte.Finish(), expected) << "length " << length << " byte by byte";
  }
}

TEST(Md5Test, FinishStartsANewMessage) {
  Md5 md5;
  md5.Update("abc", 3);
  EXPECT_EQ(Md5DigestHex(md5.Finish()), "900150983cd24fb0d6963f7d28e17f72");
  // With nothing fed since the last Finish, this gives the empty-message digest. The next Update
  // then starts a fresh message.
  EXPECT_EQ(Md5DigestHex(md5.Finish()), "d41d8cd98f00b204e9800998ecf8427e");
  md5.Update("a", 1);
  EXPECT_EQ(Md5DigestHex(md5.Finish()), "0cc175b9c0f1b6a831c399e269772661");
}

}  // namespace
}  // namespace sentrel
