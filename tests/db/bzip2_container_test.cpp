/*
 * Checks the bzip2 container functions: compress and decompress round trips, back-to-back streams,
 * refusal of damaged or truncated data, the output-length ceiling, and DecompressInPlace on a
 * MemoryStream. Decompression works in pieces of kDecompressPieceLength, so the tests try lengths
 * around one piece and several pieces. Output capacity is also checked, so that memory grows only
 * with what is produced.
 */
#include "db/bzip2_container.h"

#include <gtest/gtest.h>
#include <string>

namespace sentrel {
namespace {

// Text that compresses but is not one repeated byte: lines with a running number.
std::string SampleText(size_t length) {
  std::string text;
  // Each line is "[Sample.n]:file" plus CR LF with a growing n; n = 0 gives 17 bytes. The text is
  // then cut to exactly length bytes, so length 0 gives an empty string.
  for (size_t n = 0; text.size() < length; ++n) text += "[Sample." + std::to_string(n) + "]:file" + "\r\n";
  text.resize(length);
  return text;
}

TEST(Bzip2ContainerTest, DecompressesWhateverNumberOfPiecesItTakes) {
  // Zero and one byte; one short of, equal to and one past a piece; and three pieces plus five.
  for (size_t length : {size_t{0}, size_t{1}, kDecompressPieceLength - 1, kDecompressPieceLength,
                        kDecompressPieceLength + 1, 3 * kDecompressPieceLength + 5}) {
    const std::string text = SampleText(length);
    auto compressed = Bzip2Compress(text);
    ASSERT_TRUE(compressed);
    auto decompressed = Bzip2Decompress(*compressed);
    ASSERT_TRUE(decompressed) << length;
    EXPECT_EQ(*decompressed, text) << length;
  }
}

TEST(Bzip2ContainerTest, StreamsBackToBackDecompressAsOneText) {
  // Two complete streams joined must decompress to both texts in order, not stop after the first.
  const std::string joined = *Bzip2Compress("first part\r\n") + *Bzip2Compress("second part\r\n");
  EXPECT_EQ(Bzip2Decompress(joined), "first part\r\nsecond part\r\n");
}

TEST(Bzip2ContainerTest, DataThatIsNotWholeBzip2IsRefused) {
  const std::string compressed = *Bzip2Compress(SampleText(200000));
  std::string flipped = compressed;
  // XOR with 0x55 changes four bits of one byte in the middle, and decompression must then fail.
  flipped[flipped.size() / 2] ^= 0x55;
  const std::string cases[] = {
      "",
      "plain text, no bzip2 at all\r\n",
      compressed.substr(0, compressed.size() / 2),  // cut short
      compressed.substr(0, compressed.size() - 1),  // only the end-of-stream mark cut
      flipped,                                      // damaged in the middle
  };
  for (const std::string& data : cases) {
    EXPECT_FALSE(Bzip2Decompress(data)) << data.size();
    MemoryStream stream(data);
    // The position is moved off zero first. On failure the bytes must be left exactly as they
    // were.
    stream.SetPosition(data.size() / 3);
    EXPECT_FALSE(DecompressInPlace(stream));
    EXPECT_EQ(stream.Bytes(), data) << "the content stays as it was";
  }
}

// A file of block marks and nothing else once made the reader reserve 64 times its size
// before it decompressed a byte; the output now grows only with what is produced.
TEST(Bzip2ContainerTest, BlockMarksWithoutDataReserveNoMoreThanOnePiece) {
  const std::string blockMark = "\x31\x41\x59\x26\x53\x59";
  // A stream header followed by 2000 block marks with no data: 12004 bytes that must be refused,
  // while the output never reserves more than one piece.
  std::string data = "BZh9";
  for (int i = 0; i < 2000; ++i) data += blockMark;
  MemoryStream output;
  EXPECT_FALSE(Bzip2DecompressInto(data, output));
  EXPECT_LE(output.Capacity(), kDecompressPieceLength);
}

TEST(Bzip2ContainerTest, TextBeyondTheCeilingIsRefused) {
  const std::string text = SampleText(3 * kDecompressPieceLength + 5);
  const std::string once = *Bzip2Compress(text);
  const std::string twice = once + once;
  struct CeilingCase {
    const std::string* data;
    size_t maxLength;
    bool whole;
  };
  // With one stream, a ceiling equal to the text length passes and anything smaller fails. With
  // two streams, the ceiling covers the total, so one byte under twice the text fails only while
  // the second stream is produced.
  const CeilingCase cases[] = {
      {&once, text.size(), true},      {&once, text.size() - 1, false},      {&once, kDecompressPieceLength, false},
      {&twice, 2 * text.size(), true}, {&twice, 2 * text.size() - 1, false},  // the second stream passes it
  };
  for (const CeilingCase& c : cases) {
    auto decompressed = Bzip2Decompress(*c.data, c.maxLength);
    EXPECT_EQ(decompressed.has_value(), c.whole) << c.maxLength;
    MemoryStream output;
    EXPECT_EQ(Bzip2DecompressInto(*c.data, output, c.maxLength), c.whole) << c.maxLength;
    // Whether or not decompression succeeds, output may hold at most one byte past the ceiling.
    EXPECT_LE(output.Size(), c.maxLength + 1) << "nothing is produced past the ceiling";
    EXPECT_LE(output.Capacity(), c.maxLength + 1);
  }
}

TEST(Bzip2ContainerTest, DecompressInPlaceReplacesTheContentAndRewinds) {
  MemoryStream stream(*Bzip2Compress("line\r\n"));
  // Moving to 3 first makes the rewind to 0 after decompression observable.
  stream.SetPosition(3);
  ASSERT_TRUE(DecompressInPlace(stream));
  EXPECT_EQ(stream.Bytes(), "line\r\n");
  EXPECT_EQ(stream.Position(), 0u);
}

}  // namespace
}  // namespace sentrel
