/*
 * Checks the RIPEMD-256 digest against the test vectors published with the algorithm. It then
 * checks Update in two pieces at every split point, and that Finish resets the object.
 * Ripemd256Hex gives lower-case hex of a string, and Ripemd256Of gives a digest of a pointer and
 * length.
 */
#include "crypto/ripemd256.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

struct KnownDigest {
  std::string message;
  std::string hex;
};

// The test vectors published with the algorithm by its authors.
TEST(Ripemd256Test, MatchesTheAuthorsTestVectors) {
  const std::vector<KnownDigest> cases = {
      {"", "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"},
      {"a", "f9333e45d857f5d90a91bab70a1eba0cfb1be4b0783c9acfcd883a9134692925"},
      {"abc", "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"},
      {"message digest", "87e971759a1ce47a514d5c914c392c9018c7c46bc14465554afcdf54a5070c0e"},
      {"abcdefghijklmnopqrstuvwxyz", "649d3034751ea216776bf9a18acc81bc7896118a5197968782dd1fd97d8d5133"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "3843045583aac6c8c8d9128573e7a9809afb2a0f34ccc36ea9e72f16f6368e3f"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "5740a408ac16b720b84424ae931cbb1fe363d1d0bf4017f1a89f7ea6de77a0b8"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "06fdcc7a409548aaf91368c06a6275b553e3f099bf0ea4edfd6778df89a890dd"},
      {std::string(1000000, 'a'), "ac953744e10e31514c150d4d8d7b677342e33399788296e43ae4850ce4f97978"},
  };
  for (const auto& c : cases) {
    // The failure message prints the size, not the message, so the million-byte row does not flood
    // the log.
    EXPECT_EQ(Ripemd256Hex(c.message), c.hex) << "message of " << c.message.size() << " bytes";
  }
}

// Pieces that split the padding edge (55/56 bytes) and the block edge (64 bytes) give the one-shot digest.
TEST(Ripemd256Test, IncrementalMatchesOneShotAcrossBlockEdges) {
  // 55/56 and 119/120 are where padding needs an extra block, and 64 and 129 sit on or past the
  // block edges.
  for (size_t length : {55u, 56u, 63u, 64u, 65u, 120u, 129u}) {
    std::string message(length, '\0');
    for (size_t i = 0; i < length; ++i) message[i] = static_cast<char>(i * 37 + 11);
    const Ripemd256Digest expected = Ripemd256Of(message.data(), message.size());
    // first runs from 0 through length, so empty pieces on either side are covered.
    for (size_t first = 0; first <= length; ++first) {
      Ripemd256 pieces;
      pieces.Update(message.data(), first);
      pieces.Update(message.data() + first, length - first);
      EXPECT_EQ(pieces.Finish(), expected) << "length " << length << " split at " << first;
    }
  }
}

TEST(Ripemd256Test, FinishStartsANewMessage) {
  Ripemd256 ripemd;
  ripemd.Update("abc", 3);
  // The first digest is discarded. The second Finish, with no Update between, must equal the
  // empty-message digest.
  ripemd.Finish();
  EXPECT_EQ(ripemd.Finish(), Ripemd256Of("", 0));
}

}  // namespace
}  // namespace sentrel
