/*
 * Tests for the field splitter on delimited text and for listing files that match a wildcard.
 * WildcardListOf is given hand-built search results, so the tests can decide which entry comes
 * first, while WildcardList runs against a simulated machine's files. They show that the first
 * entry met decides the whole search, that only files with DOS-representable dates are listed, and
 * that path lists are joined with a terminating ';'.
 */
#include "scan/wildcard_list.h"

#include "db/delimited_fields.h"
#include "platform/sim/sim_machine.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

constexpr uint64_t kYear2020 = 132223104000000000u;  // 2020-01-01 as a file time
// Five 365-day years in 100-nanosecond ticks added to the base give 118021536000000000, which is
// below the lower bound that HasDosDateTime accepts.
constexpr uint64_t kYear1975 = 116444736000000000u + 5 * 365ull * 86400 * 10000000;

FileEntry File(std::string name, uint64_t lastWrite = kYear2020) {
  return {.name = std::move(name), .attributes = file_attribute::kArchive, .size = 20, .lastWriteTime = lastWrite};
}
FileEntry Folder(std::string name) {
  return {.name = std::move(name), .attributes = file_attribute::kDirectory, .lastWriteTime = kYear2020};
}
// What a search meets, as a platform reports it; metDotFirst for a folder's "." before the entries.
FindResult Met(std::vector<FileEntry> entries, bool metDotFirst = false) {
  // The flag is set when a "." is reported or when the first real entry is a folder, because
  // either one rejects the whole search.
  const bool firstIsFolder = metDotFirst || (!entries.empty() && entries.front().IsFolder());
  return {std::move(entries), firstIsFolder};
}

TEST(DelimitedFieldsTest, CountsAndPicksTerminatedFields) {
  // Only fields closed by ';' count: "a;bc" has one field, so field 1 is empty.
  EXPECT_EQ(FieldCount("a;bc;", ';'), 2);
  EXPECT_EQ(Field("a;bc;", 1, ';'), "bc");
  EXPECT_EQ(FieldCount("a;bc", ';'), 1);
  EXPECT_EQ(Field("a;bc", 1, ';'), "");
  EXPECT_EQ(Field("a;;c;", 1, ';'), "");
  EXPECT_EQ(Field("a;;c;", 2, ';'), "c");
  // A negative index gives an empty string rather than failing.
  EXPECT_EQ(Field("a;b;", -1, ';'), "");
  EXPECT_EQ(FieldCount("", ';'), 0);
}

TEST(WildcardListTest, TheFirstMatchDecidesForTheWholeSearch) {
  struct Case {
    const char* what;
    FindResult found;
    PathList paths;
  };
  int pumps = 0;
  // A rejecting first entry returns at once with no pump, so only the two accepting cases pump:
  // once for two entries, and three times for four.
  const std::vector<Case> cases = {
      {"files in search order", Met({File("b.tmp"), File("a.tmp")}), {"C:\\t\\b.tmp", "C:\\t\\a.tmp"}},
      {"a folder first empties the list", Met({Folder("x.tmp"), File("a.tmp")}), {}},
      {"a \".\" met first empties the list", Met({File("a.tmp"), File("b.tmp")}, true), {}},
      {"an undatable file first empties the list", Met({File("old.tmp", kYear1975), File("a.tmp")}), {}},
      {"later folders and undatable files are passed over",
       Met({File("a.tmp"), Folder("d.tmp"), File("old.tmp", kYear1975), File("c.tmp")}),
       {"C:\\t\\a.tmp", "C:\\t\\c.tmp"}},
      {"nothing found", Met({}), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WildcardListOf("C:\\t\\", c.found, [&pumps] { ++pumps; }), c.paths) << c.what;
  }
  EXPECT_EQ(pumps, 1 + 0 + 0 + 0 + 3 + 0);  // once between two entries
}

TEST(WildcardListTest, DosDatesRunFrom1980To2107) {
  EXPECT_FALSE(HasDosDateTime(0));
  EXPECT_FALSE(HasDosDateTime(119600064000000000u - 1));
  EXPECT_TRUE(HasDosDateTime(119600064000000000u));
  EXPECT_TRUE(HasDosDateTime(kYear2020));
  EXPECT_TRUE(HasDosDateTime(159992928000000000u - 1));
  EXPECT_FALSE(HasDosDateTime(159992928000000000u));
}

TEST(WildcardListTest, ListsMatchingFilesOfTheFolder) {
  sim::ScratchRoot root;
  sim::SimMachine machine(root.Path());
  ASSERT_TRUE(machine.Files().PutFile("C:\\Temp\\Drop123.tmp", "dropper body"));
  ASSERT_TRUE(machine.Files().PutFile("C:\\Temp\\other.tmp", "other body"));
  FileSystem& files = machine.GetFileSystem();

  // The match ignores case, so "drop<>" finds Drop123.tmp, and the result keeps the name as it is
  // on disk.
  EXPECT_EQ(WildcardList(files, "C:\\Temp\\drop<>.tmp", nullptr), PathList{"C:\\Temp\\Drop123.tmp"});
  EXPECT_EQ(WildcardList(files, "C:\\Temp\\none<>.tmp", nullptr), PathList{});
  EXPECT_EQ(WildcardList(files, "C:\\Missing\\drop<>.tmp", nullptr), PathList{});
  // "<>" for a whole name matches the folder's ".", which the search meets first; a drive's
  // root has no ".".
  EXPECT_EQ(WildcardList(files, "C:\\Temp\\<>", nullptr), PathList{});
  EXPECT_EQ(WildcardList(files, "C:\\Temp\\<>.*", nullptr), PathList{});
  ASSERT_TRUE(machine.Files().PutFile("D:\\dropped.tmp", "dropper body"));
  // The same whole-name pattern lists the file at a drive root, because no "." comes first there.
  EXPECT_EQ(WildcardList(files, "D:\\<>", nullptr), PathList{"D:\\dropped.tmp"});

  // A file dated before 1980 cannot be listed.
  auto host = machine.Files().HostPath("C:\\Temp\\Drop123.tmp");
  ASSERT_TRUE(host);
  // Moving the write time back sixty years puts it before 1980, so the file has no DOS date and
  // the listing comes back empty.
  std::filesystem::last_write_time(*host,
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 60));
  EXPECT_EQ(WildcardList(files, "C:\\Temp\\drop<>.tmp", nullptr), PathList{});

  EXPECT_EQ(JoinPathList({"C:\\a.exe", "C:\\b.exe"}), "C:\\a.exe;C:\\b.exe;");
}

}  // namespace
}  // namespace sentrel
