/*
 * Checks SHA-256 on the empty and "abc" messages, and that feeding "abc" into a Sha256 object one
 * byte at a time matches the one-shot Sha256Hex.
 */
#include "crypto/sha256.h"

#include <gtest/gtest.h>

namespace sentrel {
namespace {

TEST(Sha256Test, KnownDigests) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  Sha256 pieces;
  for (char c : std::string("abc")) pieces.Update(&c, 1);
  EXPECT_EQ(Sha256DigestHex(pieces.Finish()), Sha256Hex("abc"));
}

}  // namespace
}  // namespace sentrel
