#include "paths/folder_listings.h"

#include "core/text.h"
#include "paths/file_info.h"
#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// The simulated file system, with every search it is asked for written down. A folder
// named in unlisted cannot be listed ("*"), though its files can each be asked for, as a
// folder whose owner allows only that.
class WatchedFiles : public sim::SimFileSystem {
 public:
  using SimFileSystem::SimFileSystem;
  FindResult Search(const std::string& pattern) override {
    searches.push_back(pattern);
    if (!unlisted.empty() && EqualsNoCase(pattern, unlisted + "\\*")) return {};
    return SimFileSystem::Search(pattern);
  }
  std::vector<std::string> searches;
  std::string unlisted;
};

class FolderListingsTest : public testing::Test {
 protected:
  FolderListingsTest() {
    files_.SetCurrentFolder("C:\\");
    for (const char* path : {"C:\\x\\tiny.exe", "C:\\x\\Big File.EXE", "C:\\x\\file.txt", "C:\\x\\sub\\inner.dll",
                             "C:\\x\\~short.exe", "C:\\locked\\a.exe"}) {
      EXPECT_TRUE(files_.PutFile(path, std::string(path).ends_with("tiny.exe") ? "1" : "more than ten bytes"));
    }
    EXPECT_TRUE(files_.CreateFolder("C:\\x\\folder.exe"));
    EXPECT_TRUE(files_.CreateFolder("C:\\x\\empty"));
    files_.searches.clear();
  }

  sim::ScratchRoot root_;
  WatchedFiles files_{root_.Path()};
};

// Every answer is the one that asking the file system about the path alone gives.
TEST_F(FolderListingsTest, FilePresentAnswersAsTheProbeDoes) {
  struct Case {
    const char* path;
    bool present;
  };
  const Case cases[] = {
      {"C:\\x\\tiny.exe", true},
      {"c:\\X\\TINY.EXE", true},
      {"C:\\x\\big file.exe", true},
      {"C:\\x\\tiny.exe.", true},
      {"C:\\x\\tiny.exe  ", true},
      {"C:\\x\\tiny.exe. .", true},
      {"C:\\x\\ tiny.exe", false},
      {"C:\\x\\t*.exe", true},
      {"C:\\x\\?iny.exe", true},
      {"C:\\x\\~SHORT.EXE", true},
      {"C:\\x\\folder.exe", false},
      {"C:\\x\\fold*", false},
      {"C:\\x\\absent.exe", false},
      {"C:\\x", false},
      {"C:\\x\\", false},
      {"C:\\x\\absent\\", false},
      {"C:\\", false},
      {"C:\\x\\sub\\inner.dll", true},
      {"C:\\X\\SUB\\INNER.DLL", true},
      {"C:\\x\\sub.\\inner.dll", true},
      {"C:\\x\\..\\x\\tiny.exe", true},
      {"C:\\x\\empty\\inner.dll", false},
      {"C:\\x\\missing\\inner.dll", false},
      {"C:\\x\\missing\\deeper\\inner.dll", false},
      {"C:\\x\\file.txt\\inner.dll", false},
      {"C:\\x\\nul", false},
      {"C:\\x\\file.txt:stream", false},
      {"C:\\x/tiny.exe", true},
      {"x\\tiny.exe", true},
      {"tiny.exe", false},
      {"D:\\x\\tiny.exe", false},
  };
  FolderListings listings(files_);
  for (const auto& c : cases) {
    EXPECT_EQ(IsFilePresent(files_, c.path), c.present) << "probe " << c.path;
    EXPECT_EQ(listings.FilePresent(c.path), c.present) << "listing " << c.path;
  }
}

TEST_F(FolderListingsTest, FolderPresentAnswersAsTheAttributesDo) {
  struct Case {
    const char* path;
    bool present;
  };
  const Case cases[] = {
      {"C:\\x\\sub", true},     {"C:\\X\\SUB\\", true},         {"C:\\x\\folder.exe", true},
      {"C:\\x\\empty\\", true}, {"C:\\x\\tiny.exe", false},     {"C:\\x\\tiny.exe\\", false},
      {"C:\\x\\absent", false}, {"C:\\x\\missing\\sub", false}, {"C:\\x\\file.txt\\sub\\", false},
      {"C:\\", true},           {"C:\\x\\sub\\\\", true},       {"C:\\x\\sub.\\", true},
  };
  FolderListings listings(files_);
  for (const auto& c : cases) {
    const auto attributes = files_.Attributes(c.path);
    EXPECT_EQ(attributes && (*attributes & file_attribute::kDirectory) != 0, c.present) << "probe " << c.path;
    EXPECT_EQ(listings.FolderPresent(c.path), c.present) << "listing " << c.path;
  }
}

// The cost: a folder is listed once for any number of names that are not there, a folder
// that is not there is told by its parent's listing without a search of its own, and a
// name that is there is asked for again.
TEST_F(FolderListingsTest, EachFolderIsListedOnce) {
  FolderListings listings(files_);
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(listings.FilePresent("C:\\x\\absent" + std::to_string(i) + ".exe"));
  EXPECT_FALSE(listings.FilePresent("C:\\x\\missing\\a.exe"));
  EXPECT_FALSE(listings.FilePresent("C:\\x\\missing\\b.exe"));
  EXPECT_FALSE(listings.FilePresent("C:\\x\\missing\\deeper\\c.exe"));
  EXPECT_FALSE(listings.FilePresent("C:\\x\\file.txt\\d.exe"));
  EXPECT_FALSE(listings.FolderPresent("C:\\X\\Absent"));
  EXPECT_EQ(files_.searches, (std::vector<std::string>{"C:\\*", "C:\\x\\*"}));

  files_.searches.clear();
  EXPECT_TRUE(listings.FilePresent("C:\\x\\tiny.exe"));
  EXPECT_EQ(files_.searches, std::vector<std::string>{"C:\\x\\tiny.exe"});
}

// A folder that cannot be listed is no reason to miss what is in it: each name there is
// asked for alone.
TEST_F(FolderListingsTest, AFolderThatCannotBeListedIsProbedNameByName) {
  files_.unlisted = "C:\\locked";
  FolderListings listings(files_);
  EXPECT_TRUE(listings.FilePresent("C:\\locked\\a.exe"));
  EXPECT_FALSE(listings.FilePresent("C:\\locked\\b.exe"));
  EXPECT_FALSE(listings.FolderPresent("C:\\locked\\b"));
  EXPECT_EQ(files_.searches,
            (std::vector<std::string>{"C:\\*", "C:\\locked\\*", "C:\\locked\\a.exe", "C:\\locked\\b.exe"}));
}

}  // namespace
}  // namespace sentrel
