/*
 * Tests MemoryStream as a growable byte buffer with its own read position. Writes land in place or
 * past the end, Resize fills with zeros, and Assign accepts a view of the stream's own bytes.
 * Appending works through reserved space that is committed afterwards.
 */
#include "db/memory_stream.h"

#include <gtest/gtest.h>
#include <string>

namespace sentrel {
namespace {

TEST(MemoryStreamTest, WritesGrowTheStreamAndKeepWhatWasThere) {
  MemoryStream stream(std::string_view("Sample database, Upd 1\r\nbody\r\n_end\r\n"));
  stream.SetPosition(5);
  // As a partial update does: a new first line in place, new lines over the closing line.
  stream.WriteAt(0, "Newer  database, Upd 2");
  // Size() - 6 is where "_end\r\n" starts, so the 12 new bytes replace the closing line and grow
  // the stream from 36 to 42 bytes.
  stream.WriteAt(stream.Size() - 6, "more\r\n_end\r\n");
  EXPECT_EQ(stream.Bytes(), "Newer  database, Upd 2\r\nbody\r\nmore\r\n_end\r\n");
  // Writing does not move the read position.
  EXPECT_EQ(stream.Position(), 5u);

  stream.Resize(stream.Size() + 2);
  EXPECT_EQ(stream.Bytes().substr(stream.Size() - 2), std::string(2, '\0'));
  // Offset 24 is just past the 22-character first line and its CR LF, so the view reads "body"
  // while it still points into the stream itself.
  stream.Assign(stream.Bytes().substr(24, 4));  // a part of its own bytes
  EXPECT_EQ(stream.Bytes(), "body");
  stream.Assign("x");
  EXPECT_EQ(stream.Bytes(), "x");
  // After Assign the read position is 0, although it was 5 before.
  EXPECT_EQ(stream.Position(), 0u);
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0u);
}

TEST(MemoryStreamTest, AppendingInPiecesKeepsEveryPiece) {
  MemoryStream stream;
  std::string expected;
  for (int piece = 0; piece < 300; ++piece) {
    const std::string bytes(1000 + piece, static_cast<char>('a' + piece % 26));
    // Each request reserves 500 bytes more than it fills. Only the committed length counts, so
    // Bytes() equals the concatenation, and ShrinkToFit brings Capacity() down to exactly that
    // length.
    char* room = stream.AppendSpace(bytes.size() + 500);
    bytes.copy(room, bytes.size());
    stream.CommitAppend(bytes.size());
    expected += bytes;
  }
  EXPECT_EQ(stream.Bytes(), expected);
  stream.ShrinkToFit();
  EXPECT_EQ(stream.Capacity(), expected.size());

  MemoryStream moved = std::move(stream);
  EXPECT_EQ(moved.Bytes(), expected);
  // The moved-from stream reads as empty.
  EXPECT_EQ(stream.Size(), 0u);
}

}  // namespace
}  // namespace sentrel
