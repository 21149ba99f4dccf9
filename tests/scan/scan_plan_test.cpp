// The scan plans its work on the disk from the whole database: each folder is listed once
// however its lines are spread, a missing folder is told by its parent's listing, and a run
// that needs the index only for itself builds it only when a line reads it. What it finds,
// and in which order, is what it finds without the plan.
#include "core/text.h"
#include "crypto/md5.h"
#include "engine/app.h"
#include "platform/sim/sim_machine.h"
#include "scan/quick_scan.h"
#include "scan/scan_view.h"
#include "support/machine_checks.h"
#include "ui/strict_prompter.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sentrel {
namespace {

using test_support::kProgramBody;

// The simulated file system with every folder listing it is asked for written down. The
// index is built beside the listings, so the searches come from two threads.
class WatchedFiles : public sim::SimFileSystem {
 public:
  using SimFileSystem::SimFileSystem;
  FindResult Search(const std::string& pattern) override {
    if (FileNamePart(pattern) == "*") {
      std::lock_guard<std::mutex> lock(mutex_);
      ++listings_[ToLower1252(pattern)];
    }
    return SimFileSystem::Search(pattern);
  }
  std::map<std::string, int> Listings() {
    std::lock_guard<std::mutex> lock(mutex_);
    return listings_;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, int> listings_;
};

class WatchedMachine : public sim::SimMachine {
 public:
  explicit WatchedMachine(const std::filesystem::path& root) : SimMachine(root), watched_(root) {
    watched_.SetCurrentFolder("C:\\");
  }
  FileSystem& GetFileSystem() override { return watched_; }
  WatchedFiles& Watched() { return watched_; }

 private:
  WatchedFiles watched_;
};

struct ScanResult {
  std::vector<std::string> items;
  std::vector<std::string> lines;
  std::vector<std::string> log;
  std::vector<uint32_t> ended;
  size_t indexLines = 0;
  std::map<std::string, int> listings;
};

// Lines of each kind in turn, under roots that change every few lines, the way a database
// grows; the files they find, a running program among them.
const std::vector<std::string> kInterleaved = {
    "[Start]",
    "[Data.One]:C:\\Data\\one.exe",
    "[Vendor.One]:C:\\Program Files\\Vendor One\\x.exe",
    "[Win32Root]",
    "[Windows.One]:w1.exe",
    "[Start]",
    "[Data.Two]:C:\\Data\\two.exe",
    "[Vendor.Two]:C:\\Program Files\\Vendor Two\\deeper\\x.exe",
    "[Missing.Folder]:C:\\Data\\Gone\\\\",
    "[System32Root]",
    "[System.One]:s1.dll",
    "[Start]",
    "[Vendor.One.Again]:C:\\Program Files\\Vendor One\\y.exe",
    "[Data.Flagged]:C:\\Data\\Flagged\\\\",
    "[Win32Root]",
    "[Windows.Hit]:hit.exe",
    "[System32Root]",
    "[System.Runs]:runs.exe",
    "[Start]",
    "[Data.Three]:C:\\Data\\three.exe",
    "/0/[Temp.Quiet]:%%WinTemp%%\\quiet.exe",
};

ScanResult Scan(const std::vector<std::string>& lines, QuickScanOptions options) {
  sim::ScratchRoot root;
  WatchedMachine machine(root.Path());
  for (const char* path : {"C:\\Data\\two.exe", "C:\\Data\\Flagged\\inside.dll", "C:\\Windows\\hit.exe",
                           "C:\\Program Files\\App\\runs.exe", "C:\\Program Files\\App\\tool.exe"}) {
    EXPECT_TRUE(machine.Files().PutFile(path, kProgramBody));
  }
  machine.ProcessTable().Add({.id = 7, .executable = "runs.exe", .fullPath = "C:\\Program Files\\App\\runs.exe"});
  machine.ProcessTable().Add({.id = 8, .executable = "tool.exe", .fullPath = "C:\\Program Files\\App\\tool.exe"});

  StrictPrompter prompter;
  App app(machine, prompter);
  machine.System().SetNow(test_support::kTestNow);
  MemoryScanView view(app);
  std::string text = "Test database 2024-06-01 ........\r\n";
  for (const auto& line : lines) text += line + "\r\n";
  app.Database().Stream().Assign(text + "_end\r\n");
  RunQuickScan(app, view, options);

  ScanResult result;
  for (const auto& item : app.alerts.Items()) {
    result.items.push_back(item.name + " " + item.path + " " + item.digest + " " +
                           std::to_string(static_cast<int>(item.kind)) + " " + std::to_string(item.lineIndex));
  }
  for (const auto& line : view.alertLines) result.lines.push_back(line.text);
  result.log = view.log;
  result.ended = machine.ProcessTable().Terminated();
  result.indexLines = app.startupIndex.Count();
  result.listings = machine.Watched().Listings();
  return result;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

TEST(ScanPlanTest, EachFolderIsListedOnceAndAMissingFolderNotAtAll) {
  for (const bool refreshIndex : {true, false}) {
    SCOPED_TRACE(refreshIndex ? "index refreshed" : "index when read");
    const ScanResult result = Scan(kInterleaved, {.refreshIndex = refreshIndex});
    for (const auto& [pattern, count] : result.listings) EXPECT_EQ(count, 1) << pattern;
    // Missing folders are told missing by their parents' listings.
    for (const char* missing : {"c:\\program files\\vendor one\\*", "c:\\program files\\vendor two\\*",
                                "c:\\program files\\vendor two\\deeper\\*", "c:\\data\\gone\\*"}) {
      EXPECT_EQ(result.listings.count(missing), 0u) << missing;
    }
    EXPECT_EQ(result.listings.count("c:\\data\\*"), 1u);
    EXPECT_EQ(Joined(result.lines),
              "Infected with Data.Two\nInfected with Data.Flagged\nInfected with Windows.Hit\n"
              "Infected with System.Runs\n");
    EXPECT_EQ(result.ended, std::vector<uint32_t>{7});
  }
}

// The console needs the index only for what the scan reads of it: without a line that reads
// it, it is not built; with one (a digest, a pattern, a running program whose name makes one)
// it is, and either way the scan finds, ends and logs what a scan that always builds it does.
TEST(ScanPlanTest, TheIndexIsBuiltWhenALineReadsIt) {
  const std::string digest =
      Md5DigestHex(Md5Of(reinterpret_cast<const unsigned char*>(kProgramBody), std::string(kProgramBody).size()));
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    bool readsIndex;
  };
  const Case cases[] = {
      {"plain lines", kInterleaved, false},
      {"only quiet lines", {"[Start]", "/0/[Quiet]:C:\\Data\\two.exe"}, false},
      {"a digest-only line", {"[Start]", "[Plain]:C:\\Data\\two.exe", "/" + digest + "/[Digest]::"}, true},
      {"a pattern", {"[Start]", "[Fragments]:C:\\Program Files\\App\\to?ol?"}, true},
      {"a wildcard", {"[Start]", "[Wild]:C:\\Program Files\\App\\to<>.exe"}, true},
      {"a range", {"[System32Root]", "[Range]:x??a1?b3?.dll"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScanResult always = Scan(c.lines, {});
    const ScanResult whenRead = Scan(c.lines, {.refreshIndex = false});
    EXPECT_GT(always.indexLines, 0u);
    EXPECT_EQ(whenRead.indexLines, c.readsIndex ? always.indexLines : 0u);
    EXPECT_EQ(whenRead.items, always.items);
    EXPECT_EQ(whenRead.lines, always.lines);
    EXPECT_EQ(whenRead.log, always.log);
    EXPECT_EQ(whenRead.ended, always.ended);
  }
}

// A line that finds a running program scans the program's path, whose own name may carry a
// pattern that reads the index: "tool" finds "tool&x.exe", a name of the character set form.
TEST(ScanPlanTest, ARunningProgramWhoseNameMakesAPatternHasTheIndexBuilt) {
  for (const char* running : {"tool.exe", "tool&x.exe"}) {
    SCOPED_TRACE(running);
    sim::ScratchRoot root;
    sim::SimMachine machine(root.Path());
    const std::string path = std::string("C:\\Program Files\\App\\") + running;
    ASSERT_TRUE(machine.Files().PutFile(path, kProgramBody));
    machine.ProcessTable().Add({.id = 9, .executable = running, .fullPath = path});
    StrictPrompter prompter;
    App app(machine, prompter);
    machine.System().SetNow(test_support::kTestNow);
    MemoryScanView view(app);
    app.Database().Stream().Assign("Test database 2024-06-01 ........\r\n[Win32Root]\r\n[Runs]:tool\r\n_end\r\n");
    RunQuickScan(app, view, {.terminateProcesses = false, .refreshIndex = false});
    EXPECT_EQ(app.startupIndex.Count() > 0, std::string(running).find('&') != std::string::npos);
  }
}

}  // namespace
}  // namespace sentrel
