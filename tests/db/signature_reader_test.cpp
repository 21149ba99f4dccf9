/*
 * Tests SignatureReader, which walks a loaded SignatureDatabase and treats root markers as
 * settings for the lines after them, resolving each marker's folder through SystemFolders.
 * NextLine returns raw lines with Root() set to the root in effect. Next returns entries with the
 * no-process flag and a record parsed and expanded against that root. Each special folder is asked
 * for once, however many lines use it.
 */
#include "db/signature_reader.h"

#include "db/scrambler.h"
#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace sentrel {
namespace {

class SignatureReaderTest : public testing::Test {
 protected:
  // The body is wrapped between a date line and a closing line, scrambled, and loaded as file
  // bytes.
  void Load(const std::string& body) {
    database_.LoadFileBytes(Encode("Sample database 2024-06-01, Upd 1\r\n" + body + "_end\r\n"));
  }

  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
  SystemFolders folders_{machine_};
  SignatureDatabase database_;
};

TEST_F(SignatureReaderTest, MarkersSetTheRootOfTheLinesAfterThem) {
  Load(
      "[A]:before-any-marker.exe\r\n"
      "[Start]\r\n"
      "[Win32Root]\\Temp\r\n"  // honoured: it comes later in the marker order
      "[B]:b.exe\r\n"
      "[Win32Root]\r\n"
      "[Start]\r\n"  // not honoured: read as a signature line
      "[System32Root]\r\n"
      "[C]:c.exe\r\n"
      "[ProgramFiles32Root]\\Vendor\r\n"
      "/0/[D]:d.exe\r\n"
      "[Start]text after the marker\r\n"
      "[E]:%%sf%%\\e.exe\r\n"
      "[Win32Root]\r\n");  // the end of the data is read as its signature line

  // Lines before any marker have an empty root. "[Start]" directly after "[Win32Root]" comes out
  // as a signature line rooted at C:\Windows. "[Start]" with text after it still takes effect and
  // empties the root. The closing "[Win32Root]" takes "_end" as its signature line.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"[A]:before-any-marker.exe", ""},
      {"[B]:b.exe", "C:\\Windows\\Temp"},
      {"[Start]", "C:\\Windows"},
      {"[C]:c.exe", "C:\\Windows\\system32"},
      {"/0/[D]:d.exe", "C:\\Program Files\\Vendor"},
      {"[E]:%%sf%%\\e.exe", ""},
      {"_end", "C:\\Windows"},
  };
  SignatureReader reader(database_, folders_);
  for (const auto& [line, root] : expected) {
    auto read = reader.NextLine();
    ASSERT_TRUE(read) << line;
    EXPECT_EQ(*read, line);
    // Root() must already describe the line just returned.
    EXPECT_EQ(reader.Root(), root) << line;
  }
  // Once "_end" has been delivered as a line, nothing more comes.
  EXPECT_FALSE(reader.NextLine());
}

TEST_F(SignatureReaderTest, EntriesCarryTheNoProcessFlagAndTheExpandedRecord) {
  Load(
      "[System32Root]\r\n"
      "/0/[D]:d.exe\r\n"
      "[Start]\r\n"
      "[E]:%%sf%%\\e.exe\r\n");
  SignatureReader reader(database_, folders_);
  auto first = reader.Next();
  ASSERT_TRUE(first);
  // "/0/" sets noProcess and is gone from the record, whose folder is the System32 root.
  EXPECT_TRUE(first->noProcess);
  EXPECT_EQ(first->record, (TsVirName{"d.exe", "D", "", "C:\\Windows\\system32"}));
  auto second = reader.Next();
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->noProcess);
  EXPECT_EQ(second->record.FileName,
            "C:\\Users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\e.exe");
  EXPECT_FALSE(reader.Next());
}

TEST_F(SignatureReaderTest, AsksForEachFolderOnceWhateverTheNumberOfLines) {
  std::string body = "[Start]\r\n";
  for (int i = 0; i < 500; ++i) {
    body += "[A" + std::to_string(i) + "]:%%sf%%\\a.exe\r\n[B]:%%PersonalFolder%%\\%%user%%\\b.exe\r\n";
  }
  Load(body);
  // The count is taken after loading and before the reader exists, so only the reader's lookups
  // are counted. The 1000 lines use two folder macros and must cause exactly 2 calls.
  const int callsBefore = machine_.ShellTable().SpecialFolderCalls();
  SignatureReader reader(database_, folders_);
  int lines = 0;
  while (reader.Next()) ++lines;
  EXPECT_EQ(lines, 1000);
  EXPECT_EQ(machine_.ShellTable().SpecialFolderCalls() - callsBefore, 2);
}

TEST_F(SignatureReaderTest, AnEmptyDatabaseHasNoLines) {
  SignatureReader reader(database_, folders_);
  // With nothing loaded, the first NextLine already reports no line.
  EXPECT_FALSE(reader.NextLine());
}

}  // namespace
}  // namespace sentrel
