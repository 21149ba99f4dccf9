// Fuzzes what the program does with the bytes of files.dat: loading (unscrambling,
// bzip2), reading lines, walking section markers and parsing signature lines with
// their folder macros, and what the maintainer's lint makes of the same text; and, on
// request, the quick scan of that text on a small simulated machine, with its name
// patterns, name ranges, wildcards, flagged folders and digest look-ups.
//
// The first byte chooses how the rest is taken. Bit 0 set: as the text (or bzip2 data)
// before scrambling, so the fuzzer reaches the parser directly; clear: as the file's
// bytes as they lie on the disk. Bit 1 set: the text is also scanned.
#include "core/scripted_prompter.h"
#include "db/name_range.h"
#include "db/scrambler.h"
#include "db/signature_database.h"
#include "db/signature_lint.h"
#include "db/signature_reader.h"
#include "paths/system_folders.h"
#include "platform/sim/sim_machine.h"
#include "scan/quick_scan.h"
#include "scan/scan_context.h"
#include "scan/scan_view.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// One machine for the whole run; its folders are asked for once.
struct FuzzMachine {
  sentrel::sim::ScratchRoot root;
  sentrel::sim::SimMachine machine{root.Path()};
  sentrel::SystemFolders folders{machine};
};

FuzzMachine& Machine() {
  static FuzzMachine m;
  return m;
}

// Files for the sample database's kinds of lines to find: a plain file, a wildcard and a
// range match, look-alike and fragment names, a flagged folder with a sub-folder, the
// startup base and the programs of a running process and a Run value.
const char* const kPlantedFiles[] = {
    "C:\\Users\\user\\AppData\\Local\\Temp\\sentrel-sample-dropper.exe",
    "C:\\Windows\\sentrel-sample-win.exe",
    "C:\\Windows\\sentrel-sample-7.tmp",
    "C:\\Windows\\Temp\\sentrel-sample-wintemp.exe",
    "C:\\Windows\\system32\\sentrel-sample-a2.dll",
    "C:\\Windows\\system32\\sentrel-sample-42.exe",
    "C:\\Windows\\system32\\sentrel_sample_fragment9.exe",
    "C:\\Windows\\notepad.exe",
    "C:\\Windows\\notepada.exe",
    "C:\\Windows\\SentrelSampleData\\Cache\\inside.txt",
    "C:\\Windows\\SentrelSampleData\\Cache\\Deeper\\more.txt",
    "C:\\Program Files\\SentrelSample\\sentrel-sample-pf.exe",
};

// The scan changes no file, so the files are planted once; the registry and the
// processes, which it reads and ends, are the fresh machine's of each input.
struct ScanRoot {
  ScanRoot() {
    sentrel::sim::SimMachine machine(root.Path());
    for (const char* path : kPlantedFiles) machine.Files().PutFile(path, "harmless sample program body");
    machine.Files().PutFile(machine.Files().ProgramFolder() + "RegBase.rgk",
                            "1\r\n1\r\nSoftware\\Microsoft\\Windows\\CurrentVersion\\Run\r\nRun\r\n");
  }
  sentrel::sim::ScratchRoot root;
};

// A name range may stand for two billion names; the scan is stopped after this many
// pumps, which it makes at every line and before every candidate.
constexpr int kPumpBudget = 400;

void ScanOnMachine(const sentrel::SignatureDatabase& database) {
  static ScanRoot scanRoot;
  sentrel::sim::SimMachine machine(scanRoot.root.Path());
  machine.ProcessTable().Add({.id = 8, .executable = "notepada.exe", .fullPath = "C:\\Windows\\notepada.exe"});
  machine.ProcessTable().Add({.id = 12, .executable = "notepad.exe", .fullPath = "C:\\Windows\\notepad.exe"});
  machine.ProcessTable().Add({.id = 16, .executable = "secret.exe"});
  if (auto run = machine.GetRegistry().OpenKey(sentrel::RegistryRoot::CurrentUser,
                                               "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                                               sentrel::KeyOpenMode::CreateIfMissing)) {
    run->WriteString("Sample", "\"C:\\Windows\\sentrel-sample-win.exe\" /autostart");
  }

  sentrel::ScriptedPrompter prompter;
  sentrel::ScanContext app(machine, prompter);
  app.Database().Stream().Assign(database.Text());
  int pumps = 0;
  app.SetMessagePump([&app, &pumps] {
    if (++pumps >= kPumpBudget) app.abortRequested = true;
  });
  sentrel::MemoryScanView view(app);
  const sentrel::QuickScanOutcome outcome = sentrel::RunQuickScan(app, view);
  if (!app.alerts.Items().empty() && !outcome.found) __builtin_trap();
  if (outcome.lastLineNumber > database.Text().size()) __builtin_trap();
}

// A range's count is what its generation makes, one path at a time.
void CheckNameRange(const std::string& path) {
  if (!sentrel::HasNameRange(path)) return;
  const uint64_t count = sentrel::NameRangeCount(path);
  if (count > 2000) return;
  uint64_t generated = 0;
  sentrel::GenerateNameRange(path, [&generated](const std::string&) {
    ++generated;
    return true;
  });
  if (generated != count) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool beforeScrambling = (data[0] & 1) != 0;
  const bool scan = (data[0] & 2) != 0;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (beforeScrambling) bytes = sentrel::Encode(bytes);

  sentrel::SignatureDatabase database;
  if (!database.LoadFileBytes(std::move(bytes))) __builtin_trap();
  sentrel::SignatureReader reader(database, Machine().folders);
  size_t lines = 0;
  while (auto entry = reader.Next()) {
    // Every record field comes from the line, the root or a folder; none can be longer than all of them.
    if (entry->record.Name.size() > entry->line.size() + 6) __builtin_trap();
    CheckNameRange(entry->record.Folder + entry->record.FileName);
    ++lines;
  }
  if (lines > database.Text().size()) __builtin_trap();
  sentrel::LintDatabaseSource(database.Text());
  if (scan) ScanOnMachine(database);
  return 0;
}
