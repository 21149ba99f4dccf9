// The scan answers its presence questions from one listing per folder; what it finds must
// be what asking the file system about every name alone finds. Two machines are set up
// alike: on one the scan lists folders, on the other no folder can be listed, so each
// name is asked for alone. Both scans must end the same programs and report the same.
#include "core/text.h"
#include "crypto/md5.h"
#include "engine/app.h"
#include "platform/sim/sim_machine.h"
#include "scan/quick_scan.h"
#include "scan/scan_view.h"
#include "support/machine_checks.h"
#include "ui/strict_prompter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

using test_support::kProgramBody;

// Refuses every whole-folder search, meaning a pattern whose file name is "*", with an empty
// result. Searches for one name still go through, so each presence question must be asked alone.
class UnlistedFiles : public sim::SimFileSystem {
 public:
  using SimFileSystem::SimFileSystem;
  FindResult Search(const std::string& pattern) override {
    if (FileNamePart(pattern) == "*") return {};
    return SimFileSystem::Search(pattern);
  }
};

class UnlistedMachine : public sim::SimMachine {
 public:
  // unlisted_ is built on the same root as the machine.
  explicit UnlistedMachine(const std::filesystem::path& root) : SimMachine(root), unlisted_(root) {
    unlisted_.SetCurrentFolder("C:\\");
  }
  // Hands the scan this file system instead of the machine's own.
  FileSystem& GetFileSystem() override { return unlisted_; }

 private:
  UnlistedFiles unlisted_;
};

struct ScanResult {
  std::vector<std::string> items;
  std::vector<std::string> lines;
  std::vector<std::string> log;
  // ended holds the ids of processes the scan terminated, as ProcessTable reports them.
  std::vector<uint32_t> ended;
};

// Four running programs, given ids from 10 up in this order.
const char* const kRunning[] = {"C:\\Program Files\\App\\notepad.exe", "C:\\Program Files\\App\\notepada.exe",
                                "C:\\Program Files\\App\\app12.exe", "C:\\Users\\user\\AppData\\Local\\Temp\\Tmp.exe"};

// Sets up one machine and scans it. It is called once per machine, so both get identical files,
// processes and database.
ScanResult ScanMachine(sim::SimMachine& machine) {
  for (const char* path :
       {"C:\\Data\\Mixed.exe", "C:\\Data\\trail.exe", "C:\\Data\\~short.exe", "C:\\Data\\Flagged\\one.exe",
        "C:\\Data\\Flagged\\Inner\\two.dll", "C:\\Windows\\system32\\xa1.dll", "C:\\Windows\\system32\\xb2.dll",
        "C:\\Windows\\Temp\\drop1.log", "C:\\Program Files\\App\\app7.exe", "C:\\Data\\tiny.exe"}) {
    // tiny.exe gets a one-byte body, and the [Tiny] line must still find it.
    EXPECT_TRUE(machine.Files().PutFile(path, std::string(path).ends_with("tiny.exe") ? "1" : kProgramBody));
  }
  EXPECT_TRUE(machine.Files().PutFile("C:\\Program Files\\App\\Notepad.exe", "the genuine program's bytes"));
  // A folder named like a wildcard candidate; the [WildFolderFirst] line must report nothing.
  EXPECT_TRUE(machine.Files().CreateFolder("C:\\Windows\\Temp\\drop-0.tmp"));
  uint32_t id = 10;
  for (const char* path : kRunning) {
    // Each running program's body ends with its own path, so their digests differ.
    EXPECT_TRUE(machine.Files().PutFile(path, std::string(kProgramBody) + path));
    machine.ProcessTable().Add({.id = id++, .executable = std::string(FileNamePart(path)), .fullPath = path});
  }
  // The digest-only line is given the digest of the Temp program's body, so it can only match that
  // program.
  const std::string tmpBody = std::string(kProgramBody) + kRunning[3];
  const std::string tmpDigest =
      Md5DigestHex(Md5Of(reinterpret_cast<const unsigned char*>(tmpBody.data()), tmpBody.size()));

  StrictPrompter prompter;
  App app(machine, prompter);
  machine.System().SetNow(test_support::kTestNow);
  MemoryScanView view(app);
  std::string text = "Test database 2024-06-01 ........\r\n";
  // The lines probe case, trailing dots and blanks, short names, absent files and folders, a file
  // used as a folder, flagged folders, running-program substitution, every pattern form and a
  // digest-only line.
  const std::vector<std::string> lines = {
      "[Start]",
      "[Case]:C:\\DATA\\MIXED.EXE",
      "[Blanks]:c:\\data\\Trail.exe. .",
      "[Short]:C:\\Data\\~SHORT.EXE",
      "[Tiny]:C:\\Data\\tiny.exe",
      "[Missing]:C:\\Data\\none.exe",
      "[NoFolder]:C:\\Nowhere\\deeper\\x.exe",
      "[FileAsFolder]:C:\\Data\\Mixed.exe\\x.exe",
      "[Folder]:C:\\data\\FLAGGED\\\\",
      "[NoSuchFolder]:C:\\Data\\Absent\\\\",
      "[Win32Root]",
      "[Runs]:notepad.exe",
      "/0/[Quiet]:app12.exe",
      "[Runs.Too]:app12.exe",
      "[WildFolderFirst]:Temp\\drop-<>.tmp",
      "[Wild]:Temp\\drop<>.log",
      "[System32Root]",
      "[Range]:x??a1?c3?.dll",
      "[Start]",
      "[Fragments]:C:\\Program Files\\App\\note?pad?",
      "[CharacterSet]:C:\\Program Files\\App\\app&0123456789!.exe!",
      "[LookAlike]:C:\\Program Files\\App\\randomA",
      "/" + tmpDigest + "/[Digest]::",
  };
  for (const auto& line : lines) text += line + "\r\n";
  app.Database().Stream().Assign(text + "_end\r\n");
  // Default options, so found programs are ended and show up in ended.
  RunQuickScan(app, view);

  ScanResult result;
  for (const auto& item : app.alerts.Items()) {
    // Kind and lineIndex are part of each record, so the two scans must agree on them too.
    result.items.push_back(item.name + " " + item.path + " " + item.digest + " " +
                           std::to_string(static_cast<int>(item.kind)) + " " + std::to_string(item.lineIndex));
  }
  for (const auto& line : view.alertLines) result.lines.push_back(line.text);
  result.log = view.log;
  result.ended = machine.ProcessTable().Terminated();
  return result;
}

TEST(ScanListingsTest, ListingsFindWhatAProbePerNameFinds) {
  sim::ScratchRoot listedRoot, unlistedRoot;
  sim::SimMachine listed(listedRoot.Path());
  // Separate roots keep the two machines' files apart, and both are set up by the same
  // ScanMachine.
  UnlistedMachine unlisted(unlistedRoot.Path());
  const ScanResult fromListings = ScanMachine(listed);
  const ScanResult fromProbes = ScanMachine(unlisted);

  EXPECT_EQ(fromListings.items, fromProbes.items);
  EXPECT_EQ(fromListings.lines, fromProbes.lines);
  EXPECT_EQ(fromListings.log, fromProbes.log);
  EXPECT_EQ(fromListings.ended, fromProbes.ended);
  // What the scan is meant to find here, so that the two cannot agree on finding nothing.
  std::string found;
  for (const auto& line : fromListings.lines) found += line + "\n";
  for (const char* name : {"Case", "Blanks", "Short", "Tiny", "Folder", "Runs", "Runs.Too", "Sys32.drop1", "Sys32.xa1",
                           "Sys32.xb2", "Sys32.app7", "Sys32.notepada", "Digest"}) {
    EXPECT_NE(found.find(std::string("Infected with ") + name + "\n"), std::string::npos) << name << "\n" << found;
  }
  // Lines naming absent paths, a file used as a folder, a /0/ line and a folder matching the
  // wildcard must find nothing.
  for (const char* name : {"Missing", "NoFolder", "FileAsFolder", "NoSuchFolder", "Quiet", "WildFolderFirst"}) {
    EXPECT_EQ(found.find(std::string("Infected with ") + name + "\n"), std::string::npos) << name << "\n" << found;
  }
}

}  // namespace
}  // namespace sentrel
