/*
 * Tests the byte scrambler. Encode and Decode use either a given key or the default one, and the
 * tests pin fixed outputs and round trips over empty input, one byte, all 256 byte values and
 * 100000 random bytes. StreamEncoder carries its running state across pieces, so pieces in order
 * give the same result as one Encode call. The buffer functions work in place and refuse unequal
 * lengths. Every Encode call starts again from the key, so each output byte depends only on input
 * up to its own position.
 */
#include "db/scrambler.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// Each int becomes one byte through a char cast.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes.push_back(static_cast<char>(v));
  return bytes;
}

// A key with a plain text and its scrambled form, which must map to each other in both directions.
struct KnownScramble {
  ScramblerKey key;
  std::string plain;
  std::string scrambled;
};

TEST(ScramblerTest, EncodesKnownBytes) {
  const std::vector<KnownScramble> cases = {
      // Worked by hand: the sum 0x42 + 0xC3 is cut to 0x05 before the multiply.
      {{3, 0x0100, 0x4100}, "ABC", Bytes({0x00, 0x43, 0x42})},
      // The multiply-add wraps at 16 bits.
      {{0x1001, 0xFFFF, 0xFFFF}, Bytes({0xFF, 0xFF, 0x00, 0x80}), Bytes({0x00, 0x1F, 0xC0, 0x30})},
      // The program's own key, pinned so that a change of it cannot pass unnoticed.
      {kDataFileKey, "Sentrel", Bytes({0x6d, 0xd8, 0x31, 0xc0, 0xee, 0x40, 0x54})},
  };
  // Each case is checked both ways, so a change to only one direction also fails.
  for (const auto& c : cases) {
    EXPECT_EQ(Encode(c.plain, c.key), c.scrambled) << c.plain;
    EXPECT_EQ(Decode(c.scrambled, c.key), c.plain) << c.plain;
  }
}

TEST(ScramblerTest, DecodingReturnsWhatWasEncoded) {
  // The fixed seed 7 makes the random input, and any failure, repeat from run to run.
  std::mt19937 random(7);
  std::string noise(100000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
  for (const std::string& plain : {std::string(), std::string("x"), everyByte, noise}) {
    const std::string scrambled = Encode(plain);
    EXPECT_EQ(Decode(scrambled), plain);
    if (plain.size() > 1) {
      EXPECT_NE(scrambled, plain);
    }
  }
}

TEST(ScramblerTest, AStreamEncoderInPiecesGivesTheWholeTextsEncoding) {
  std::string plain(5000, '\0');
  // The sequence i * 31 % 253 makes neighbouring bytes differ; for example, i = 9 gives 279 % 253
  // = 26.
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 31 % 253);
  // Piece lengths that do not divide 5000 leave a shorter last piece: 7 gives 714 pieces and one
  // of 2, and 4096 gives one piece of 4096 and one of 904.
  for (size_t pieceLength : {size_t{1}, size_t{7}, size_t{4096}, plain.size()}) {
    StreamEncoder encoder;
    std::string scrambled(plain.size(), '\0');
    for (size_t at = 0; at < plain.size(); at += pieceLength) {
      const size_t length = std::min(pieceLength, plain.size() - at);
      // One encoder serves all pieces, and each piece is written at its own offset, so the pieces
      // must go in order for the running state to match.
      encoder.Encode(reinterpret_cast<const unsigned char*>(plain.data() + at), length,
                     reinterpret_cast<unsigned char*>(scrambled.data() + at));
    }
    EXPECT_EQ(scrambled, Encode(plain)) << pieceLength;
  }
}

TEST(ScramblerTest, DecodingInPlaceMatchesDecodingIntoASecondBuffer) {
  const std::string scrambled = Encode("Sample database 2024-06-01, Upd 1\r\n[Start]\r\n");
  std::string inPlace = scrambled;
  auto* data = reinterpret_cast<unsigned char*>(inPlace.data());
  // The source and the destination are the same buffer here.
  ASSERT_TRUE(DecodeBuffer(data, inPlace.size(), data, inPlace.size()));

  std::string second(scrambled.size(), '\0');
  ASSERT_TRUE(DecodeBuffer(reinterpret_cast<const unsigned char*>(scrambled.data()), scrambled.size(),
                           reinterpret_cast<unsigned char*>(second.data()), second.size()));
  EXPECT_EQ(inPlace, second);
}

TEST(ScramblerTest, UnequalLengthsChangeNothing) {
  const std::string source = "abcdef";
  std::string destination = "------x";
  const auto* in = reinterpret_cast<const unsigned char*>(source.data());
  auto* out = reinterpret_cast<unsigned char*>(destination.data());
  // The destination is one byte longer than the source. Both calls must return false and leave the
  // destination exactly as it was.
  EXPECT_FALSE(EncodeBuffer(in, source.size(), out, destination.size()));
  EXPECT_FALSE(DecodeBuffer(in, source.size(), out, destination.size()));
  EXPECT_EQ(destination, "------x");
}

TEST(ScramblerTest, EveryCallStartsFromTheKeysStartValue) {
  EXPECT_EQ(Encode("same text"), Encode("same text"));
  // A one-byte encoding that equals the first byte of a two-byte one shows that later input does
  // not change earlier output.
  EXPECT_EQ(Encode("ab").substr(0, 1), Encode("a"));
}

}  // namespace
}  // namespace sentrel
