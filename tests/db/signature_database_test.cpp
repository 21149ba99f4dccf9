/*
 * Tests how SignatureDatabase loads and saves the database file in the program folder of a
 * simulated machine. Load unscrambles the file and, when that yields a bzip2 container,
 * decompresses it, leaving the text with the read position at 0. A file that cannot be read keeps
 * the previous text. Save writes the text scrambled but uncompressed and leaves no scratch file. A
 * failed save leaves the old file as it was, and ReadDatabaseDate returns the first line wherever
 * the position stands.
 */
#include "db/signature_database.h"

#include "db/bzip2_container.h"
#include "db/line_reader.h"
#include "db/scrambler.h"
#include "platform/sim/sim_machine.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace sentrel {
namespace {

// The text holds a date line, the [Start] marker, one signature line and the closing line.
constexpr const char* kText =
    "Sample database 2024-06-01, Upd 1\r\n"
    "[Start]\r\n"
    "[Sample.One]:%%wt%%\\one.exe\r\n"
    "_end\r\n";

// Members are built in declaration order: machine_ needs root_, files_ needs machine_, and path_
// needs files_. Reordering them would use an object before it is built.
class SignatureDatabaseTest : public testing::Test {
 protected:
  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  FileSystem& files_ = machine_.GetFileSystem();
  const std::string path_ = DatabasePath(files_);
  SignatureDatabase database_;

  // A failing ASSERT here ends only Put, not the calling test.
  void Put(const std::string& bytes) { ASSERT_TRUE(machine_.Files().PutFile(path_, bytes)); }
};

TEST_F(SignatureDatabaseTest, DatabaseLivesInTheProgramFolder) {
  EXPECT_EQ(path_, "C:\\Program Files\\Sentrel Pro\\files.dat");
}

TEST_F(SignatureDatabaseTest, LoadsEveryFormOfTheFile) {
  const std::string compressed = *Bzip2Compress(kText);
  struct FormCase {
    std::string name;
    std::string fileBytes;
    std::string text;
  };
  const FormCase cases[] = {
      {"scrambled bzip2", Encode(compressed), kText},
      {"scrambled text", Encode(kText), kText},
      {"empty file", "", ""},
      // A damaged container keeps its unscrambled bytes, which match nothing.
      {"bzip2 cut short", Encode(compressed.substr(0, compressed.size() - 10)),
       compressed.substr(0, compressed.size() - 10)},
  };
  for (const auto& c : cases) {
    Put(c.fileBytes);
    ASSERT_TRUE(database_.Load(files_, path_).loaded) << c.name;
    EXPECT_EQ(database_.Text(), c.text) << c.name;
    // Every load leaves the read position at the start.
    EXPECT_EQ(database_.Stream().Position(), 0u) << c.name;
  }
}

TEST_F(SignatureDatabaseTest, LoadingTwiceGivesTheSameText) {
  Put(Encode(*Bzip2Compress(kText)));
  ASSERT_TRUE(database_.Load(files_, path_).loaded);
  // A second load of the same file replaces the text instead of adding to it.
  ASSERT_TRUE(database_.Load(files_, path_).loaded);
  EXPECT_EQ(database_.Text(), kText);
}

TEST_F(SignatureDatabaseTest, AFileThatCannotBeReadKeepsThePreviousText) {
  Put(Encode(kText));
  ASSERT_TRUE(database_.Load(files_, path_).loaded);
  const std::string missing = "C:\\Program Files\\Sentrel Pro\\missing.dat";
  DatabaseLoadResult result = database_.Load(files_, missing);
  EXPECT_FALSE(result.loaded);
  // The error message must name the path that failed.
  EXPECT_NE(result.error.find(missing), std::string::npos) << result.error;
  EXPECT_EQ(database_.Text(), kText);
}

TEST_F(SignatureDatabaseTest, AnEmptyDatabaseEndsAtTheFirstRead) {
  // With nothing loaded, the first read of either kind already gives kEndOfData.
  EXPECT_EQ(database_.ReadDatabaseDate(), kEndOfData);
  EXPECT_EQ(database_.ReadNextLine(), kEndOfData);
}

TEST_F(SignatureDatabaseTest, TheDateIsTheFirstLineWhereverThePositionWas) {
  // LoadFileBytes takes file bytes directly, without the file system. The two reads move past the
  // date line and "[Start]".
  database_.LoadFileBytes(Encode(kText));
  database_.ReadNextLine();
  database_.ReadNextLine();
  // Reading the date moves the position back to just after the first line, so the next read gives
  // "[Start]" again.
  EXPECT_EQ(database_.ReadDatabaseDate(), "Sample database 2024-06-01, Upd 1");
  EXPECT_EQ(database_.ReadNextLine(), "[Start]");
}

TEST_F(SignatureDatabaseTest, SavesScrambledTextThatLoadsBackUnchanged) {
  database_.LoadFileBytes(Encode(*Bzip2Compress(kText)));
  ASSERT_TRUE(database_.Save(files_, path_));
  EXPECT_EQ(database_.Text(), kText);
  // Although a compressed file was loaded, the saved file is the scrambled plain text, with no
  // bzip2 container.
  EXPECT_EQ(files_.ReadFile(path_), Encode(kText));
  EXPECT_TRUE(files_.Find(path_ + ".*.partial").empty()) << "no scratch file is left behind";

  SignatureDatabase reloaded;
  ASSERT_TRUE(reloaded.Load(files_, path_).loaded);
  EXPECT_EQ(reloaded.Text(), kText);

  // A text of several megabytes is saved a piece at a time, and still as one encoding.
  std::string large = std::string(kText).substr(0, std::string(kText).size() - 6);
  while (large.size() < (size_t{3} << 20) + 12345) large += "[Large.Sample]:%%WinTemp%%\\large.exe\r\n";
  // The body starts as kText without its 6-byte closing line and grows past 3 MiB plus 12345
  // bytes, so it does not end on a piece boundary. The closing line then goes back on.
  large += "_end\r\n";
  database_.LoadFileBytes(Encode(large));
  ASSERT_TRUE(database_.Save(files_, path_));
  // The file must equal one Encode over the whole text, so the pieces of the save continue one
  // running state.
  EXPECT_EQ(files_.ReadFile(path_), Encode(large));
}

TEST_F(SignatureDatabaseTest, AFailedSaveLeavesTheOldFileWhole) {
  // The old file differs from kText, so any change to it would show.
  const std::string old = Encode(*Bzip2Compress("old\r\n"));
  Put(old);
  database_.LoadFileBytes(Encode(kText));

  machine_.Files().LockFile(path_);  // in use: it cannot be replaced
  EXPECT_FALSE(database_.Save(files_, path_));
  machine_.Files().UnlockFile(path_);
  // The locked file still holds its old bytes.
  EXPECT_EQ(files_.ReadFile(path_), old);
  EXPECT_TRUE(files_.Find(path_ + ".*.partial").empty());

  machine_.Files().DenyChangesUnder(machine_.Files().ProgramFolder());  // no new file can be made beside it
  EXPECT_FALSE(database_.Save(files_, path_));
  // The save also fails when no new file can be made in the folder, and the old file stays whole.
  EXPECT_EQ(files_.ReadFile(path_), old);
}

#ifdef SENTREL_SAMPLE_DATABASE
// The files.dat that the build packs from the sample source in data/.
TEST(SampleDatabaseTest, TheBuiltSampleLoadsAsItsSource) {
  sim::ScratchRoot root;
  sim::SimMachine machine(root.Path());
  // Reads a file of the host machine as raw bytes; a missing file gives an empty string.
  auto host = [](const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string source = host(SENTREL_SAMPLE_SOURCE);
  const std::string packed = host(SENTREL_SAMPLE_DATABASE);
  ASSERT_FALSE(source.empty());
  ASSERT_TRUE(machine.Files().PutFile(DatabasePath(machine.GetFileSystem()), packed));

  SignatureDatabase database;
  ASSERT_TRUE(database.Load(machine.GetFileSystem(), DatabasePath(machine.GetFileSystem())).loaded);
  EXPECT_EQ(database.Text(), source);
  // The date is the source up to its first CR.
  EXPECT_EQ(database.ReadDatabaseDate(), source.substr(0, source.find('\r')));
}
#endif

}  // namespace
}  // namespace sentrel
