// What every network implementation must do with a download: the file is replaced whole or
// not at all, and the progress callback can stop it.
#include "platform/contract/test_machine.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace sentrel::contract {
namespace {

struct DownloadCase {
  const char* name;
  bool served;
  std::optional<uint64_t> announced;
  bool cancelAtFirstPiece;
  // What the file holds afterwards: this many bytes of the body, or the old contents.
  std::optional<size_t> downloaded;
};

const DownloadCase kDownloadCases[] = {
    {"whole", true, std::nullopt, false, 10000},
    {"bytes beyond the announced length", true, 6000, false, 6000},
    {"body that ends before the announced length", true, 20000, false, std::nullopt},
    {"address not served", false, std::nullopt, false, std::nullopt},
    {"cancelled by the progress callback", true, std::nullopt, true, std::nullopt},
};

TEST(NetworkContract, ADownloadReplacesTheFileWholeOrLeavesItAsItWas) {
  std::string body(10000, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 % 251);
  for (const DownloadCase& c : kDownloadCases) {
    SCOPED_TRACE(c.name);
    auto machine = MakeTestMachine();
    FileSystem& files = machine->GetPlatform().GetFileSystem();
    const std::string target = machine->ScratchFolder() + "\\list.htm";
    ASSERT_TRUE(files.WriteFile(target, "old list"));
    if (c.served) machine->ServeDocument("list.htm", body, c.announced);

    std::vector<uint64_t> received;
    const bool done = machine->GetPlatform().GetNetwork().Download(
        machine->DocumentUrl("list.htm"), target, [&](uint64_t count, uint64_t announced) {
          received.push_back(count);
          EXPECT_EQ(announced, c.announced.value_or(body.size()));
          return !c.cancelAtFirstPiece;
        });

    EXPECT_EQ(done, c.downloaded.has_value());
    EXPECT_EQ(files.ReadFile(target), c.downloaded ? body.substr(0, *c.downloaded) : "old list");
    EXPECT_TRUE(std::is_sorted(received.begin(), received.end()));
    if (c.downloaded) {
      EXPECT_EQ(received.back(), *c.downloaded);
    }
    if (c.cancelAtFirstPiece) {
      EXPECT_EQ(received.size(), 1u);
    }
    // Nothing is left beside the file, whatever happened.
    std::vector<std::string> names;
    for (const FileEntry& entry : files.Find(machine->ScratchFolder() + "\\*")) names.push_back(entry.name);
    EXPECT_EQ(names, std::vector<std::string>{"list.htm"});
  }
}

}  // namespace
}  // namespace sentrel::contract
