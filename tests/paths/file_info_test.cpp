/*
 * Tests the file_info helpers on a simulated machine: the digest as hex MD5 text, the size, and
 * presence with wildcards. Files that cannot be read give the empty digest or size 0, and lookups
 * ignore letter case.
 */
#include "paths/file_info.h"

#include "crypto/md5.h"
#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>

namespace sentrel {
namespace {

class FileInfoTest : public testing::Test {
 protected:
  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  FileSystem& files_ = machine_.GetFileSystem();
};

TEST_F(FileInfoTest, DigestIsMd5OfTheWholeFile) {
  ASSERT_TRUE(machine_.Files().PutFile("C:\\x\\abc.txt", "abc"));
  // The file is found under an upper-case path; the digest is MD5 of "abc" in lowercase hex.
  EXPECT_EQ(FileDigestText(files_, "C:\\X\\ABC.TXT"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST_F(FileInfoTest, DigestCoversFilesLongerThanOneReadPiece) {
  std::string bytes(200000, '\0');
  // The bytes vary along the file, so a piece left out or read twice changes the digest.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  ASSERT_TRUE(machine_.Files().PutFile("C:\\x\\long.bin", bytes));
  EXPECT_EQ(FileDigestText(files_, "C:\\x\\long.bin"), Md5DigestHex(Md5Of(bytes.data(), bytes.size())));
}

TEST_F(FileInfoTest, UnreadableOrEmptyFileGetsTheEmptyDigest) {
  ASSERT_TRUE(machine_.Files().PutFile("C:\\x\\empty.txt", ""));
  EXPECT_EQ(FileDigestText(files_, "C:\\x\\empty.txt"), kEmptyDigest);
  EXPECT_EQ(FileDigestText(files_, "C:\\x\\absent.txt"), kEmptyDigest);
  // A folder also gives the empty digest.
  EXPECT_EQ(FileDigestText(files_, "C:\\x"), kEmptyDigest);
}

TEST_F(FileInfoTest, SizeIsZeroForWhatCannotBeOpened) {
  ASSERT_TRUE(machine_.Files().PutFile("C:\\x\\four.bin", "1234"));
  EXPECT_EQ(FileSize(files_, "C:\\x\\four.bin"), 4u);
  EXPECT_EQ(FileSize(files_, "C:\\x\\absent.bin"), 0u);
}

TEST_F(FileInfoTest, PresenceAcceptsWildcardsButNotFolders) {
  ASSERT_TRUE(machine_.Files().PutFile("C:\\x\\tiny.exe", "1"));
  ASSERT_TRUE(files_.CreateFolder("C:\\x\\folder.exe"));
  struct Case {
    const char* path;
    bool present;
  };
  const Case cases[] = {
      {"C:\\x\\tiny.exe", true},    {"C:\\X\\TINY.EXE", true}, {"C:\\x\\t*.exe", true},      {"C:\\x\\?iny.exe", true},
      {"C:\\x\\folder.exe", false}, {"C:\\x\\fold*", false},   {"C:\\x\\absent.exe", false}, {"C:\\x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsFilePresent(files_, c.path), c.present) << c.path;
}

}  // namespace
}  // namespace sentrel
