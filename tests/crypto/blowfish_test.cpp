/*
 * Checks the Blowfish block cipher against fixed tables of key, plain block and cipher block, for
 * keys of many lengths. It also checks that the word-pair interface agrees with the byte
 * interface. FromHex turns the hex strings into bytes and ToHex turns results back into upper-case
 * text, so rows compare as strings. Each encryption is followed by a decryption back to the plain
 * block, done in place with one buffer as both input and output.
 */
#include "crypto/blowfish.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// Reads two hex digits at a time. The loop needs i + 1 inside the string, so an odd trailing digit
// is ignored: "0A1" gives the single byte 0x0A.
std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Upper-case digits, high nibble first, to match the spelling of the tables: byte 0x4E gives "4E".
std::string ToHex(const uint8_t* bytes, size_t length) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (size_t i = 0; i < length; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 0x0F];
  }
  return hex;
}

// One table row: an eight-byte key, a plain block and the expected cipher block, each as hex.
struct EcbCase {
  const char* key;
  const char* plain;
  const char* cipher;
};

// Eric Young's table of eight-byte keys.
TEST(BlowfishTest, EncryptsAndDecryptsThePublishedEcbTable) {
  // Each row builds its own cipher, and a failure message names that row's key and block.
  const EcbCase cases[] = {
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
      {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
      {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
      {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
      {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
      {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
      {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
      {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
      {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
      {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
      {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
      {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
      {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
      {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
      {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
      {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
      {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
      {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
      {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
      {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
      {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
      {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
      {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
      {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
      {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
      {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
      {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
      {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
      {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
      {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
      {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
      {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
      {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
  };
  for (const auto& c : cases) {
    // Both block calls are made on a const object, so the key schedule must be complete once the
    // constructor returns.
    const Blowfish blowfish(FromHex(c.key));
    const std::vector<uint8_t> plain = FromHex(c.plain);
    uint8_t block[8];
    blowfish.EncryptBlock(plain.data(), block);
    EXPECT_EQ(ToHex(block, 8), c.cipher) << "key " << c.key << " plain " << c.plain;
    // The same array is passed as source and destination, so in-place use is part of what is
    // tested.
    blowfish.DecryptBlock(block, block);
    EXPECT_EQ(ToHex(block, 8), c.plain) << "key " << c.key << " cipher " << c.cipher;
  }
}

struct KeyLengthCase {
  size_t key_length;
  const char* cipher;
};

// The same plain block under ever longer prefixes of one key. Up to 24 bytes these are the published
// set_key table; the longer keys, up to the 56 bytes the algorithm allows, were checked against OpenSSL's
// Blowfish. 32 bytes is the length the quarantine's key has.
TEST(BlowfishTest, KeysOfEveryLengthUpTo56Bytes) {
  // 56 key bytes written as pieces of 24, 16 and 16 bytes. Each case uses only the first
  // key_length of them.
  const std::vector<uint8_t> key = FromHex(
      "F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677"
      "8899AABBCCDDEEFF0123456789ABCDEF"
      "FEDCBA98765432100F1E2D3C4B5A6978");
  const std::vector<uint8_t> plain = FromHex("FEDCBA9876543210");
  // Lengths go from 1 to 24 in steps of one, then 32, 40, 48 and 56 in steps of eight.
  const KeyLengthCase cases[] = {
      {1, "F9AD597C49DB005E"},  {2, "E91D21C1D961A6D6"},  {3, "E9C2B70A1BC65CF3"},  {4, "BE1E639408640F05"},
      {5, "B39E44481BDB1E6E"},  {6, "9457AA83B1928C0D"},  {7, "8BB77032F960629D"},  {8, "E87A244E2CC85E82"},
      {9, "15750E7A4F4EC577"},  {10, "122BA70B3AB64AE0"}, {11, "3A833C9AFFC537F6"}, {12, "9409DA87A90F6BF2"},
      {13, "884F80625060B8B4"}, {14, "1F85031C19E11968"}, {15, "79D9373A714CA34F"}, {16, "93142887EE3BE15C"},
      {17, "03429E838CE2D14B"}, {18, "A4299E27469FF67B"}, {19, "AFD5AED1C1BC96A8"}, {20, "10851C0E3858DA9F"},
      {21, "E6F51ED79B9DB21F"}, {22, "64A6E14AFD36B46F"}, {23, "80C7D7D45A5479AD"}, {24, "05044B62FA52D080"},
      {32, "FEBCF2B10A0B216C"}, {40, "D020EAC630A80D11"}, {48, "ECC438CE86DF5E6B"}, {56, "280FFB5A81F2E1A0"},
  };
  for (const auto& c : cases) {
    // The span views the first key_length bytes of the one vector, so no new key buffer is built
    // per case.
    const Blowfish blowfish(std::span<const uint8_t>(key.data(), c.key_length));
    uint8_t block[8];
    blowfish.EncryptBlock(plain.data(), block);
    EXPECT_EQ(ToHex(block, 8), c.cipher) << "key of " << c.key_length << " bytes";
    blowfish.DecryptBlock(block, block);
    EXPECT_EQ(ToHex(block, 8), "FEDCBA9876543210") << "key of " << c.key_length << " bytes";
  }
}

// The word form and the byte form are one cipher: the first byte is the high byte of the left half.
TEST(BlowfishTest, HalvesAreBigEndianWordsOfTheBlock) {
  // Uses the table row with key 0123456789ABCDEF and plain 1111111111111111. Its cipher
  // 61F9C3802281B096, split into two 32-bit words, gives exactly the expected left and right, so
  // the left half is the first four bytes read big-endian.
  const Blowfish blowfish(FromHex("0123456789ABCDEF"));
  uint32_t left = 0x11111111;
  uint32_t right = 0x11111111;
  // Encrypt and Decrypt change the two halves in place through their references.
  blowfish.Encrypt(left, right);
  EXPECT_EQ(left, 0x61F9C380u);
  EXPECT_EQ(right, 0x2281B096u);
  blowfish.Decrypt(left, right);
  EXPECT_EQ(left, 0x11111111u);
  EXPECT_EQ(right, 0x11111111u);
}

}  // namespace
}  // namespace sentrel
