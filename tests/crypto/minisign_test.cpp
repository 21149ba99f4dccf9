/*
 * Checks the minisign support: parsing public and secret key files and four-line signature texts,
 * verifying data, and signing. Key files under the SENTREL_KEYS_FOLDER macro are read whole, and
 * the fixture parses them again for each test. Verify returns an empty string on success and a
 * non-empty message on any mismatch.
 */
#include "crypto/minisign.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace sentrel::minisign {
namespace {

// Binary mode keeps CR LF in the file unchanged. A file that cannot be opened yields an empty
// string.
std::string ReadKeyFile(const std::string& name) {
  std::ifstream file(std::string(SENTREL_KEYS_FOLDER) + "/" + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Made by the minisign tool with the repository's test key:
//   minisign -S -s keys/update-test.key -m data.txt -t "Sentrel Pro test; made by minisign" -c tool
constexpr const char* kToolData = "Sentrel Pro\r\nsigned by the minisign tool\r\n";
// Four lines: untrusted comment, base64 signature, trusted comment and a base64 signature covering
// the trusted comment. This is why editing the trusted comment below makes Verify fail.
constexpr const char* kToolSignature =
    "untrusted comment: tool\n"
    "RUR0V9okbmZeiVJ9OZbTBGUjbAlXSaXyMYz5d8fVP/rRb7fCUwKINawowJeQW7cKu2qtw6zMwLsGstq6TSZxHcppLNuPmAUNgwU=\n"
    "trusted comment: Sentrel Pro test; made by minisign\n"
    "cR0LaXlEiKJd9mj2ziNp3Jolc2051s5roIasqVqDk6HHcWZrWJSZu70n4R355JEa0Jk3TQwROw1dYqAklG4FCw==\n";

class MinisignTest : public testing::Test {
 protected:
  // value() throws if a key file gives no key, so a bad key file fails each test during fixture
  // construction.
  PublicKey publicKey_ = ParsePublicKey(ReadKeyFile("update-test.pub")).value();
  SecretKey secretKey_ = ParseSecretKey(ReadKeyFile("update-test.key")).value();
};

TEST_F(MinisignTest, ChecksWhatTheMinisignToolSigned) {
  EXPECT_EQ(KeyIdText(publicKey_.keyId), "895E666E24DA5774");
  const auto signature = ParseSignature(kToolSignature);
  ASSERT_TRUE(signature);
  EXPECT_EQ(signature->trustedComment, "Sentrel Pro test; made by minisign");
  EXPECT_EQ(Verify(publicKey_, *signature, kToolData), "");
  // Appending a single space to the data must already fail verification.
  EXPECT_NE(Verify(publicKey_, *signature, std::string(kToolData) + " "), "");
  Signature otherComment = *signature;
  otherComment.trustedComment = "Sentrel Pro test; made by somebody else";
  EXPECT_NE(Verify(publicKey_, otherComment, kToolData), "");
}

TEST_F(MinisignTest, WhatItSignsChecksOutAndNothingElseDoes) {
  const std::string data = "some bytes\0 with a NUL";
  // The third argument becomes the trusted comment, as the check after parsing confirms.
  const std::string text = Sign(secretKey_, data, "the comment", "untrusted");
  const auto signature = ParseSignature(text);
  ASSERT_TRUE(signature);
  EXPECT_EQ(signature->trustedComment, "the comment");
  EXPECT_EQ(Verify(publicKey_, *signature, data), "");
  EXPECT_NE(Verify(publicKey_, *signature, data.substr(1)), "");
  PublicKey otherId = publicKey_;
  // One flipped bit in the key id must fail even with the right key bytes, and one flipped key
  // byte must fail even with the right id, so Verify compares both.
  otherId.keyId[0] ^= 1;
  EXPECT_NE(Verify(otherId, *signature, data), "");
  PublicKey otherKey = publicKey_;
  otherKey.key[5] ^= 1;
  EXPECT_NE(Verify(otherKey, *signature, data), "");
}

TEST(MinisignParse, RefusesWhatIsNotASignatureOrKey) {
  const std::string good = kToolSignature;
  const std::string line2 =
      "RUR0V9okbmZeiVJ9OZbTBGUjbAlXSaXyMYz5d8fVP/rRb7fCUwKINawowJeQW7cKu2qtw6zMwLsGstq6TSZxHcppLNuPmAUNgwU=";
  const std::string line4 = "cR0LaXlEiKJd9mj2ziNp3Jolc2051s5roIasqVqDk6HHcWZrWJSZu70n4R355JEa0Jk3TQwROw1dYqAklG4FCw==";
  struct Case {
    const char* name;
    std::string text;
    bool parses;
  };
  // Only the first two rows parse, because line ends may be LF or CR LF. Every other row breaks
  // one rule: the line count, a comment prefix, the signature line's leading characters, its
  // length (96 characters is still whole base64), its alphabet, where padding may sit, or a
  // 2000-character trusted comment.
  const Case cases[] = {
      {"as made", good, true},
      {"CR LF lines", "untrusted comment: x\r\n" + line2 + "\r\ntrusted comment: y\r\n" + line4 + "\r\n", true},
      {"empty", "", false},
      {"three lines", "untrusted comment: x\n" + line2 + "\ntrusted comment: y\n", false},
      {"a fifth line", good + "more\n", false},
      {"no untrusted comment", "x\n" + line2 + "\ntrusted comment: y\n" + line4 + "\n", false},
      {"no trusted comment", "untrusted comment: x\n" + line2 + "\ny\n" + line4 + "\n", false},
      // "Ed" signs the file itself, unhashed: not taken.
      {"legacy algorithm", "untrusted comment: x\nRWR0" + line2.substr(4) + "\ntrusted comment: y\n" + line4 + "\n",
       false},
      {"short signature", "untrusted comment: x\n" + line2.substr(0, 96) + "\ntrusted comment: y\n" + line4 + "\n",
       false},
      {"not base64", "untrusted comment: x\n" + line2.substr(0, 99) + "!\ntrusted comment: y\n" + line4 + "\n", false},
      {"padding inside",
       "untrusted comment: x\n" + line2 + "\ntrusted comment: y\n" + line4.substr(0, 40) + "=A" + line4.substr(42) +
           "\n",
       false},
      {"comment too long",
       "untrusted comment: x\n" + line2 + "\ntrusted comment: " + std::string(2000, 'c') + "\n" + line4 + "\n", false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(ParseSignature(c.text, &error).has_value(), c.parses) << c.name;
    // A refusal must also fill in the error text, and a success must leave it empty.
    EXPECT_EQ(error.empty(), c.parses) << c.name;
  }
  // A bare base64 key line without a comment parses, but the same line two characters shorter does
  // not.
  EXPECT_TRUE(ParsePublicKey("RWR0V9okbmZeiUfQ6PLBjQVxKH4lL7vs0B00+9RW52M9buwaZZapOTBv"));
  EXPECT_FALSE(ParsePublicKey("RWR0V9okbmZeiUfQ6PLBjQVxKH4lL7vs0B00+9RW52M9buwaZZapOT"));
  EXPECT_FALSE(ParsePublicKey("untrusted comment: x\n"));
  std::string error;
  // A public key file must be refused as a secret key, with a reason given.
  EXPECT_FALSE(ParseSecretKey(ReadKeyFile("update-test.pub"), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace sentrel::minisign
