/*
 * Tests for building the startup-and-process index and collecting class registration files, run on
 * a simulated machine through a fixture that owns the machine, the app and a set of fixed
 * inspection lists. Each test places program files, running processes, startup records, registry
 * text and list entries, then calls Build or Collect and compares the sorted index lines or the
 * collected paths with what it expects. FixedSources can make one list unreadable, or make showing
 * one path throw, so a test can fail a single step and check what the other steps still add. Other
 * tests count message pumps, and check that several workers give the same lines as one and stop
 * when an abort is requested.
 */
#include "scan/startup_process_index.h"

#include "core/scripted_prompter.h"
#include "core/text.h"
#include "crypto/md5.h"
#include "engine/app.h"
#include "paths/file_info.h"
#include "platform/sim/sim_machine.h"
#include "support/machine_checks.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace sentrel {
namespace {

using test_support::kProgramBody;
// Every file these tests put holds kProgramBody, and the first test asserts that this is the MD5
// of its first 30 bytes, so Line can build expected lines without hashing.
constexpr const char* kBodyDigest = "bf77ce1a7be97fa29e98a2e5487385df";

// The inspection lists as a test gives them. A list named in failOn cannot be read, and
// showing a path named there fails, as a window that is gone would.
class FixedSources : public IndexSources {
 public:
  // Each list goes through Read, so naming the list in failOn makes that step throw before it gets
  // any entry.
  std::vector<std::string> StartupFolderCommands() override { return Read("startup folder", startupFolder); }
  std::vector<std::string> ServicePaths() override { return Read("services", services); }
  std::vector<std::string> SystemIniLines() override { return Read("System.ini", systemIni); }
  // The index reports each path it is about to show here, so progress records the order of the
  // steps, and a path that matches failOn throws partway through its step.
  void ShowProgress(const std::string& path) override {
    if (!failOn.empty() && path == failOn) throw std::runtime_error("cannot show " + path);
    progress.push_back(path);
  }

  std::vector<std::string> startupFolder, services, systemIni, progress;
  std::string failOn;

 private:
  // An empty failOn never matches, so a default FixedSources reads every list and shows every
  // path.
  std::vector<std::string> Read(const std::string& list, const std::vector<std::string>& items) {
    if (!failOn.empty() && list == failOn) throw std::runtime_error("cannot read the " + list + " list");
    return items;
  }
};

class StartupIndexTest : public testing::Test {
 protected:
  // app_ is built from machine_ and prompter_, which are declared before it and so already exist
  // when this initializer runs.
  StartupIndexTest() : app_(machine_, prompter_) {}

  void Put(const std::string& path) { ASSERT_TRUE(machine_.Files().PutFile(path, kProgramBody)); }
  void LoadReg(const std::string& body) {
    std::string error;
    ASSERT_TRUE(machine_.RegistryTree().LoadRegText("Windows Registry Editor Version 5.00\n\n" + body, &error))
        << error;
  }
  // Each call uses a new SystemFolders and stores whether the build reported every step as
  // complete, which the failure tests compare against an empty failOn.
  std::vector<std::string> Build() {
    SystemFolders folders(machine_);
    whole_ = BuildStartupAndProcessIndex(app_, sources_, folders);
    return app_.startupIndex.Lines();
  }
  // Returns the paths in the order the registration points were visited, not sorted, so tests can
  // check that order.
  std::vector<std::string> Collect() {
    SystemFolders folders(machine_);
    CollectClassRegistrationFiles(machine_.GetRegistry(), folders, machine_.GetFileSystem(), app_.classRegistrations);
    return app_.classRegistrations.Paths();
  }
  // The size 30 matches the 30 bytes the first test hashes for kBodyDigest.
  static std::string Line(const std::string& kind, const std::string& path) {
    return IndexLine(kind, path, kBodyDigest, 30);
  }

  sim::ScratchRoot root_;
  // machine_ is constructed from root_.Path(), so root_ must stay declared above it.
  sim::SimMachine machine_{root_.Path()};
  ScriptedPrompter prompter_;
  App app_;
  FixedSources sources_;
  bool whole_ = false;
};

// Checks the digest first, so a wrong kBodyDigest fails here rather than as a mismatch in every
// expected line.
TEST_F(StartupIndexTest, OneLinePerFileOfEveryKindSortedAndWithoutCaseDuplicates) {
  ASSERT_EQ(Md5DigestHex(Md5Of(reinterpret_cast<const unsigned char*>(kProgramBody), 30)), kBodyDigest);
  for (const char* path : {"C:\\Apps\\run.exe", "C:\\Apps\\starter.exe", "C:\\Apps\\folder.exe", "C:\\Apps\\svc.exe",
                           "C:\\Apps\\ini.exe", "C:\\Apps\\hook.dll"}) {
    Put(path);
  }
  machine_.ProcessTable().Add({.id = 4, .executable = "run.exe", .fullPath = "C:\\Apps\\run.exe"});
  // The same program in upper case must merge with id 4 into one Proc line; gone.exe has no file
  // and secret.exe has no path, so neither adds a line.
  machine_.ProcessTable().Add({.id = 5, .executable = "RUN.EXE", .fullPath = "C:\\APPS\\RUN.EXE"});
  machine_.ProcessTable().Add({.id = 6, .executable = "gone.exe", .fullPath = "C:\\Apps\\gone.exe"});
  machine_.ProcessTable().Add({.id = 7, .executable = "secret.exe"});  // cannot be opened: no path
  app_.startupRecords = {{RegistryRoot::CurrentUser, "Run", "a", "\"C:\\Apps\\starter.exe\" /min"},
                         {RegistryRoot::CurrentUser, "Run", "b", "missing.exe"},
                         {RegistryRoot::CurrentUser, "Run", "c", "other-missing.exe -x"}};
  // Neither the missing file nor the empty entry adds a Startup line.
  sources_.startupFolder = {"C:\\Apps\\folder.exe", "C:\\Apps\\nothing-here.exe", ""};
  sources_.services = {"C:\\Apps\\svc.exe -k group"};
  // Only the shell= entry names a file; "no file" adds nothing.
  sources_.systemIni = {"shell=c:\\apps\\ini.exe", "no file"};
  LoadReg(
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects\\"
      "{B0}]\n[HKEY_CLASSES_ROOT\\CLSID\\{B0}\\InProcServer32]\n@=\"C:\\\\Apps\\\\hook.dll\"\n");

  // The lines come out sorted by text, so Clsid comes before Proc, and a RegRun line with an empty
  // path comes before the named one; Proc keeps the case it was run with, while the other kinds
  // are lowercased.
  EXPECT_EQ(Build(), (std::vector<std::string>{
                         Line("Clsid ", "c:\\apps\\hook.dll"),
                         Line("Proc ", "C:\\Apps\\run.exe"),
                         // Startup values that name no file give one line with an empty path.
                         IndexLine("RegRun ", "", kEmptyDigest, 0),
                         Line("RegRun ", "c:\\apps\\starter.exe"),
                         Line("Service ", "c:\\apps\\svc.exe"),
                         Line("Startup ", "c:\\apps\\folder.exe"),
                         Line("System.ini ", "c:\\apps\\ini.exe"),
                     }));
  // Processes are shown first and the class registration DLL last, which follows the order in
  // which the steps run.
  EXPECT_EQ(sources_.progress.front(), "C:\\Apps\\run.exe");
  EXPECT_EQ(sources_.progress.back(), "c:\\apps\\hook.dll");

  // Every build starts afresh.
  machine_.ProcessTable().Terminate(4);
  machine_.ProcessTable().Terminate(5);
  app_.startupRecords.clear();
  // Resetting sources_ and clearing the records leaves only the browser helper in the registry, so
  // a single Clsid line proves the old lines were dropped and not kept.
  sources_ = {};
  EXPECT_EQ(Build(), std::vector<std::string>{Line("Clsid ", "c:\\apps\\hook.dll")});
}

// The images of the other autostart locations join the index, so the scan checks them too;
// a file another kind named already gives no second line.
TEST_F(StartupIndexTest, AutostartImagesThatNoOtherKindNamedJoinTheIndex) {
  for (const char* path : {"C:\\Apps\\debugger.exe", "C:\\Apps\\task.exe", "C:\\Apps\\run.exe"}) Put(path);
  machine_.ProcessTable().Add({.id = 4, .executable = "run.exe", .fullPath = "C:\\Apps\\run.exe"});
  // The Run value names RUN.exe, which the running process already names as run.exe, so it adds no
  // Autostart line.
  LoadReg(
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options\\"
      "sethc.exe]\n\"Debugger\"=\"C:\\\\Apps\\\\debugger.exe\"\n"
      "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\n\"r\"=\"C:\\\\Apps\\\\RUN.exe\"\n");
  ASSERT_TRUE(machine_.Files().PutFile("C:\\Windows\\system32\\Tasks\\T",
                                       "<Task><Exec><Command>C:\\Apps\\task.exe</Command></Exec></Task>"));
  // The debugger and the scheduled task's command keep their written case on Autostart lines.
  EXPECT_EQ(Build(), (std::vector<std::string>{
                         Line("Autostart ", "C:\\Apps\\debugger.exe"),
                         Line("Autostart ", "C:\\Apps\\task.exe"),
                         Line("Proc ", "C:\\Apps\\run.exe"),
                     }));
}

// Each kind is a step of its own: one that fails ends there and keeps what it added,
// and the steps after it still run.
TEST_F(StartupIndexTest, AStepThatFailsKeepsWhatItAddedAndTheOthersRun) {
  for (const char* path :
       {"C:\\Apps\\run.exe", "C:\\Apps\\starter.exe", "C:\\Apps\\folder1.exe", "C:\\Apps\\folder2.exe",
        "C:\\Apps\\svc1.exe", "C:\\Apps\\svc2.exe", "C:\\Apps\\ini.exe", "C:\\Apps\\hook.dll"}) {
    Put(path);
  }
  machine_.ProcessTable().Add({.id = 4, .executable = "run.exe", .fullPath = "C:\\Apps\\run.exe"});
  app_.startupRecords = {{RegistryRoot::CurrentUser, "Run", "a", "C:\\Apps\\starter.exe"}};
  LoadReg(
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects\\"
      "{B0}]\n[HKEY_CLASSES_ROOT\\CLSID\\{B0}\\InProcServer32]\n@=\"C:\\\\Apps\\\\hook.dll\"\n");
  // Every list is in sorted order, so each expected vector is this list with the failed entries
  // taken out.
  const std::vector<std::string> every = {
      Line("Clsid ", "c:\\apps\\hook.dll"),      Line("Proc ", "C:\\Apps\\run.exe"),
      Line("RegRun ", "c:\\apps\\starter.exe"),  Line("Service ", "c:\\apps\\svc1.exe"),
      Line("Service ", "c:\\apps\\svc2.exe"),    Line("Startup ", "c:\\apps\\folder1.exe"),
      Line("Startup ", "c:\\apps\\folder2.exe"), Line("System.ini ", "c:\\apps\\ini.exe"),
  };
  struct FailCase {
    std::string failOn;
    std::vector<size_t> missing;  // indexes into every
    std::string added = {};       // a line a later step gives in its place
  };
  // Each case names a list or a path that fails, together with the lines of every it loses; the
  // empty case fails nothing and must give all eight lines.
  const FailCase cases[] = {
      {"", {}},
      {"C:\\Apps\\run.exe", {1}},
      {"c:\\apps\\starter.exe", {2}},
      {"startup folder", {5, 6}},
      {"c:\\apps\\folder2.exe", {6}},  // the first item of the step stays
      {"services", {3, 4}},
      {"System.ini", {7}},
      // The browser helper's DLL is an autostart image too: that step still reads it.
      {"c:\\apps\\hook.dll", {0}, Line("Autostart ", "C:\\Apps\\hook.dll")},
  };
  // sources_ is rebuilt on each pass because the previous case's failOn and progress would
  // otherwise carry over.
  for (const FailCase& c : cases) {
    sources_ = {};
    sources_.startupFolder = {"C:\\Apps\\folder1.exe", "C:\\Apps\\folder2.exe"};
    sources_.services = {"C:\\Apps\\svc1.exe", "C:\\Apps\\svc2.exe"};
    sources_.systemIni = {"shell=c:\\apps\\ini.exe"};
    sources_.failOn = c.failOn;
    std::vector<std::string> expected;
    // The added line sorts first, because "Autostart " orders before "Clsid ", so putting it at
    // the front keeps expected sorted.
    if (!c.added.empty()) expected.push_back(c.added);
    for (size_t i = 0; i < every.size(); ++i) {
      if (std::find(c.missing.begin(), c.missing.end(), i) == c.missing.end()) expected.push_back(every[i]);
    }
    EXPECT_EQ(Build(), expected) << c.failOn;
    // Only a run with nothing failing reports the whole index as built.
    EXPECT_EQ(whole_, c.failOn.empty()) << c.failOn;
  }
}

// A startup value whose program path is longer than Windows takes names no file; the
// values after it and every later kind are indexed as ever.
TEST_F(StartupIndexTest, AStartupValueWithAPathTooLongForTheFileSystemNamesNoFile) {
  for (const char* path : {"C:\\Apps\\starter.exe", "C:\\Apps\\folder.exe", "C:\\Apps\\svc.exe", "C:\\Apps\\ini.exe"}) {
    Put(path);
  }
  // 8 + 300 + 4 characters gives a 312-character path, past what the simulated file system accepts
  // as a file name.
  const std::string tooLong = "C:\\Apps\\" + std::string(300, 'x') + ".exe";
  // The quoted form and the bare form both name no file and merge into one empty RegRun line; the
  // third value is still indexed.
  app_.startupRecords = {{RegistryRoot::CurrentUser, "Run", "long", "\"" + tooLong + "\" /run"},
                         {RegistryRoot::CurrentUser, "Run", "bare", tooLong},
                         {RegistryRoot::CurrentUser, "Run", "a", "C:\\Apps\\starter.exe"}};
  // The long startup-folder entry adds no line and is not a failure, as whole_ stays true.
  sources_.startupFolder = {"C:\\Apps\\folder.exe", tooLong};
  sources_.services = {"C:\\Apps\\svc.exe"};
  sources_.systemIni = {"shell=c:\\apps\\ini.exe"};
  EXPECT_EQ(Build(), (std::vector<std::string>{
                         IndexLine("RegRun ", "", kEmptyDigest, 0),
                         Line("RegRun ", "c:\\apps\\starter.exe"),
                         Line("Service ", "c:\\apps\\svc.exe"),
                         Line("Startup ", "c:\\apps\\folder.exe"),
                         Line("System.ini ", "c:\\apps\\ini.exe"),
                     }));
  EXPECT_TRUE(whole_);
}

TEST_F(StartupIndexTest, ProcessesArePumpedBetween) {
  Put("C:\\Apps\\a.exe");
  machine_.ProcessTable().Add({.id = 4, .executable = "a.exe", .fullPath = "C:\\Apps\\a.exe"});
  machine_.ProcessTable().Add({.id = 5, .executable = "a.exe", .fullPath = "C:\\Apps\\a.exe"});
  // Entries that name no file still count: two processes, two startup-folder entries and one
  // service make five pumps, and the System.ini line adds none.
  sources_.startupFolder = {"x", "y"};
  sources_.services = {"z"};
  sources_.systemIni = {"not pumped"};
  int pumps = 0;
  app_.SetMessagePump([&pumps] { ++pumps; });
  Build();
  EXPECT_EQ(pumps, 5);
}

TEST_F(StartupIndexTest, ClassRegistrationPointsInTheirOrder) {
  for (const char* path :
       {"C:\\Windows\\system32\\load.dll", "C:\\Windows\\system32\\delay.dll", "C:\\Windows\\system32\\local.exe",
        "C:\\Windows\\system32\\notify.dll", "C:\\Windows\\system32\\sched.dll", "C:\\Windows\\system32\\bho.dll",
        "C:\\Windows\\system32\\hook.dll", "C:\\Windows\\system32\\init1.dll", "C:\\Windows\\system32\\init2.dll"}) {
    Put(path);
  }
  const std::string hklm = "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows";
  // The Number and Asynchronous DWORD values must not be collected; AppInit_DLLs is split at
  // commas; the SharedTaskScheduler value's name is the class, and its data is only a name.
  LoadReg(
      hklm +
      " NT\\CurrentVersion\\Windows]\n\"load\"=\"load.dll\"\n\"Number\"=dword:00000001\n"
      "\"AppInit_DLLs\"=\"init1.dll,init2.dll,absent.dll\"\n" +
      hklm + "\\CurrentVersion\\ShellServiceObjectDelayLoad]\n\"Delay\"=\"{D0}\"\n" +
      "[HKEY_CLASSES_ROOT\\CLSID\\{D0}\\InProcServer32]\n@=\"%SystemRoot%\\\\system32\\\\delay.dll\"\n" +
      "[HKEY_CLASSES_ROOT\\CLSID\\{D0}\\LocalServer32]\n@=\"%SystemRoot%\\\\system32\\\\local.exe /embedding\"\n" +
      hklm +
      " NT\\CurrentVersion\\Winlogon\\Notify\\Pack]\n\"DllName\"=\"notify.dll\"\n\"Asynchronous\"=dword:00000000\n" +
      hklm + "\\CurrentVersion\\Explorer\\SharedTaskScheduler]\n\"{S0}\"=\"a name, not a class\"\n" +
      "[HKEY_CLASSES_ROOT\\CLSID\\{S0}\\InProcServer32]\n@=\"sched.dll\"\n" + hklm +
      "\\CurrentVersion\\Explorer\\Browser Helper Objects\\{B0}]\n" +
      "[HKEY_CLASSES_ROOT\\CLSID\\{B0}\\InProcServer32]\n@=\"bho.dll\"\n\"ThreadingModel\"=\"Apartment\"\n" + hklm +
      "\\CurrentVersion\\Explorer\\ShellExecuteHooks]\n\"{H0}\"=\"\"\n" +
      "[HKEY_CLASSES_ROOT\\CLSID\\{H0}\\InProcServer32]\n@=\"hook.dll\"\n" +
      "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\A Tool]\n"
      "\"UninstallString\"=\"\\\"C:\\\\Program Files\\\\Tool\\\\uninst.exe\\\" /S\"\n" +
      "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\B NoCommand]\n");

  const std::string sys = "c:\\windows\\system32\\";
  // The order follows the registration points, not the sort order: Windows load, the delay-load
  // class with its InProc and then its LocalServer file (without /embedding), Winlogon notify, the
  // task scheduler, the browser helper, then AppInit DLLs; absent.dll exists nowhere and is kept
  // as written.
  EXPECT_EQ(Collect(),
            (std::vector<std::string>{sys + "load.dll", sys + "delay.dll", sys + "local.exe", sys + "notify.dll",
                                      sys + "sched.dll", sys + "bho.dll",
                                      // Hooks registered as values of ShellExecuteHooks are not visited.
                                      sys + "init1.dll", sys + "init2.dll", "absent.dll",
                                      // Uninstall commands as written, without quotes; a missing one is empty.
                                      "C:\\Program Files\\Tool\\uninst.exe /S", ""}));

  // An empty AppInit_DLLs list adds one empty entry, which the index passes over.
  LoadReg(hklm + " NT\\CurrentVersion\\Windows]\n\"AppInit_DLLs\"=\"\"\n" +
          "[-HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall]\n");
  // With AppInit_DLLs emptied and the Uninstall key deleted, the last entry is the single empty
  // one that the empty list adds.
  const auto paths = Collect();
  EXPECT_EQ(paths.back(), "");
  EXPECT_EQ(std::count(paths.begin(), paths.end(), ""), 1);
  const auto lines = Build();
  // Six files remain (load, delay, local, notify, sched, bho), so there are six Clsid lines, and
  // the empty entry adds none.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("Clsid "); }), 6);
  for (const auto& line : lines) EXPECT_FALSE(line.starts_with("Clsid [")) << line;
}

// Files of many sizes (an empty one among them), a program that runs twice under names that
// differ in case, and files that also start: the workers give the index that digesting the
// files one after the other gives, line for line. Abort between two processes ends the
// index with files before it.
TEST_F(StartupIndexTest, WorkersGiveTheIndexOfOneFileAfterTheOtherAndHonourAbort) {
  // Each Item computes its own expected line from its body, so the expected index never depends on
  // the code under test.
  struct Item {
    std::string kind, path, body;
    std::string Line() const {
      const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
      return IndexLine(kind, path, Md5DigestHex(Md5Of(bytes, body.size())), body.size());
    }
  };
  std::vector<Item> items;
  for (uint32_t n = 0; n < 24; ++n) {
    const std::string path = "C:\\Apps\\p" + std::to_string(n) + ".exe";
    // Sizes step by 9973 bytes with n % 7 and add n, so n = 0 gives the empty file and n = 6 gives
    // 59844 bytes.
    const std::string body(size_t{9973} * (n % 7) + n, static_cast<char>('a' + n));
    ASSERT_TRUE(machine_.Files().PutFile(path, body));
    // For n = 5, 11, 17 and 23 the first process runs under the upper-case path, and a second one
    // with id 200 + n runs under the written path.
    const std::string running = n % 6 == 5 ? ToUpper1252(path) : path;
    machine_.ProcessTable().Add({.id = 100 + n, .executable = "p.exe", .fullPath = running});
    items.push_back({"Proc ", running, body});
    if (n % 6 == 5) {
      machine_.ProcessTable().Add({.id = 200 + n, .executable = "p.exe", .fullPath = path});
      items.push_back({"Proc ", path, body});
    }
    // n = 1, 5, 9, ... also start from a Run value, which is indexed lowercased.
    if (n % 4 == 1) {
      app_.startupRecords.push_back({RegistryRoot::CurrentUser, "Run", "v" + std::to_string(n), path});
      items.push_back({"RegRun ", ToLower1252(path), body});
    }
  }
  // The expected lines pass through StartupIndex::Add as well, so they are merged and sorted the
  // same way as the built index.
  StartupIndex expected;
  for (const Item& item : items) expected.Add(item.Line());
  // Each worker count must give the same lines as the single-threaded expectation.
  for (unsigned workers : {1u, 2u, 5u}) {
    SystemFolders folders(machine_);
    EXPECT_TRUE(BuildStartupAndProcessIndex(app_, sources_, folders, workers));
    EXPECT_EQ(app_.startupIndex.Lines(), expected.Lines()) << workers << " workers";
  }

  // Each process is pumped for before it is taken: Abort at the third pump leaves at most
  // the first two, and never the second without the first.
  int pumps = 0;
  // The flag is set inside the third pump, before the third process is taken.
  app_.SetMessagePump([&] {
    if (++pumps == 3) app_.abortRequested = true;
  });
  SystemFolders folders(machine_);
  BuildStartupAndProcessIndex(app_, sources_, folders, 2);
  std::vector<std::string> lines = app_.startupIndex.Lines();
  // Which of the first two processes is done when the abort lands depends on the workers, so one
  // line, two lines or none are all accepted, but never a later one.
  ASSERT_LE(lines.size(), 2u);
  if (lines.size() == 2) {
    StartupIndex firstTwo;
    firstTwo.Add(items[0].Line());
    firstTwo.Add(items[1].Line());
    EXPECT_EQ(lines, firstTwo.Lines());
  } else if (lines.size() == 1) {
    // A single line must be the first process; p1 alone would mean work was taken out of order.
    EXPECT_EQ(lines[0], items[0].Line());
  }
  EXPECT_TRUE(app_.abortRequested);
}

}  // namespace
}  // namespace sentrel
