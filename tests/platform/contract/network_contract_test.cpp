// What every network implementation must do with a download: the file is replaced whole or
// not at all, the progress callback can stop it, and a body larger than announced or than
// allowed is refused.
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
  uint64_t maxLength = 64 << 20;
  // Whether any progress is reported: a refused size is refused before the first byte is taken.
  bool progress = true;
};

const DownloadCase kDownloadCases[] = {
    {"whole", true, std::nullopt, false, 10000},
    // A server that sends more than it announced is not sending the file it named: where the
    // surplus reaches the program (the simulated line), the download fails; WinINet may stop at
    // the announced length itself, and then exactly the announced bytes arrive (the case
    // check in the loop).
    {"bytes beyond the announced length", true, 6000, false, std::nullopt},
    {"body that ends before the announced length", true, 20000, false, std::nullopt},
    {"address not served", false, std::nullopt, false, std::nullopt},
    {"cancelled by the progress callback", true, std::nullopt, true, std::nullopt},
    {"announced length above the maximum", true, std::nullopt, false, std::nullopt, 9999, false},
    {"announced length at the maximum", true, std::nullopt, false, 10000, 10000},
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
    DownloadOptions options;
    options.maxLength = c.maxLength;
    const bool done = machine->GetPlatform()
                          .GetNetwork()
                          .Download(
                              machine->DocumentUrl("list.htm"), target,
                              [&](uint64_t count, uint64_t announced) {
                                received.push_back(count);
                                EXPECT_EQ(announced, c.announced.value_or(body.size()));
                                return !c.cancelAtFirstPiece;
                              },
                              options)
                          .complete;

    if (done && std::string(c.name) == "bytes beyond the announced length" && machine->IsReal()) {
      EXPECT_EQ(files.ReadFile(target), body.substr(0, 6000)) << "never more than was announced";
      continue;
    }
    EXPECT_EQ(done, c.downloaded.has_value());
    EXPECT_EQ(!received.empty(), c.progress && c.served);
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
