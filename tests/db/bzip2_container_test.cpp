#include "db/bzip2_container.h"

#include <gtest/gtest.h>

#include <string>

namespace sentrel {
namespace {

// Text that compresses but is not one repeated byte: lines with a running number.
std::string SampleText(size_t length) {
  std::string text;
  for (size_t n = 0; text.size() < length; ++n) text += "[Sample." + std::to_string(n) + "]:file" + "\r\n";
  text.resize(length);
  return text;
}

TEST(Bzip2ContainerTest, DecompressesWhateverNumberOfPiecesItTakes) {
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
  const std::string joined = *Bzip2Compress("first part\r\n") + *Bzip2Compress("second part\r\n");
  EXPECT_EQ(Bzip2Decompress(joined), "first part\r\nsecond part\r\n");
}

TEST(Bzip2ContainerTest, DataThatIsNotWholeBzip2IsRefused) {
  const std::string compressed = *Bzip2Compress(SampleText(200000));
  std::string flipped = compressed;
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
    stream.SetPosition(data.size() / 3);
    EXPECT_FALSE(DecompressInPlace(stream));
    EXPECT_EQ(stream.Bytes(), data) << "the content stays as it was";
  }
}

TEST(Bzip2ContainerTest, DecompressInPlaceReplacesTheContentAndRewinds) {
  MemoryStream stream(*Bzip2Compress("line\r\n"));
  stream.SetPosition(3);
  ASSERT_TRUE(DecompressInPlace(stream));
  EXPECT_EQ(stream.Bytes(), "line\r\n");
  EXPECT_EQ(stream.Position(), 0u);
}

}  // namespace
}  // namespace sentrel
