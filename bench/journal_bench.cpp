// The undo journal's cost: a fix of 1,000 files (each with its copy encoded into the journal
// and flushed first, the entry written once for each group of copies) against the same fix without a
// journal, each on a fresh simulated machine. Rounds alternate and each side's best round counts; time
// is the process's CPU time, which other programs on a busy machine disturb less than the wall clock.
// Prints the ratio; there is no target: a journal has to copy what the fix removes.
// On the simulated machine a process snapshot or a registry call costs next to nothing, while on
// Windows each costs far more than a small file's copy: so each fix's snapshots, registry calls and
// flushes are counted and printed, per fix and per file, for what the time cannot show.
//
// --items=N sets the number of files (default 1000), --file_kib=N their size (default 16).
#include "core/scripted_prompter.h"
#include "crypto/md5.h"
#include "engine/app.h"
#include "journal/fix_journal.h"
#include "platform/sim/sim_machine.h"
#include "remedy/fix_alerts.h"
#include "remedy/fix_timer.h"
#include "scan/scan_view.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

namespace {

constexpr int kRounds = 5;
int item_count = 1000;
size_t file_length = size_t{16} << 10;

struct Counts {
  int snapshots = 0;
  long registryCalls = 0;
  long flushes = 0;
};

// CPU seconds of one fix of item_count files, with or without the journal; counts gets what the fix
// asked of the machine.
double TimeFix(bool withJournal, Counts& counts) {
  sentrel::sim::ScratchRoot root;
  sentrel::sim::SimMachine machine(root.Path());
  sentrel::ScriptedPrompter prompter;
  sentrel::App app(machine, prompter);
  sentrel::MemoryScanView view(app);
  sentrel::FileSystem& files = machine.GetFileSystem();
  files.CreateFolder("C:\\Flagged");
  // The program folder's startup base and a few running programs, as on any machine.
  const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  files.WriteFile(files.ProgramFolder() + "RegBase.rgk",
                  "2\r\n1\r\n" + run + "\r\nuser\r\n2\r\n" + run + "\r\nmachine\r\n");
  machine.RegistryTree().LoadRegText("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + run +
                                     "]\n\"one\"=\"c:\\\\tools\\\\one.exe\"\n\"two\"=\"two.exe /s\"\n");
  for (uint32_t id = 100; id < 130; ++id) {
    machine.ProcessTable().Add({.id = id,
                                .executable = "p" + std::to_string(id) + ".exe",
                                .fullPath = "C:\\Program Files\\P\\p" + std::to_string(id) + ".exe"});
  }
  std::string body(file_length, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 131 + (i >> 7));
  // What the scan saw: the fix removes only a file that still holds it.
  const std::string digest = sentrel::Md5Hex(body);
  for (int i = 0; i < item_count; ++i) {
    const std::string path = "C:\\Flagged\\f" + std::to_string(i) + ".bin";
    files.WriteFile(path, body);
    app.alerts.Add(
        {.path = path, .name = "Bench", .kind = sentrel::AlertKind::kFileInFolder, .lineIndex = -1, .digest = digest});
  }
  sentrel::ClockFixTimer timer;
  const int snapshotsBefore = machine.ProcessTable().Snapshots();
  const long registryBefore = machine.RegistryTree().Calls();
  const long flushesBefore = machine.Files().Flushes();
  const std::clock_t start = std::clock();
  if (withJournal) {
    sentrel::JournalRecording journal(machine, "Fix");
    sentrel::FixSelectedAlerts(app, view, timer, nullptr, &journal);
    journal.Finish();
  } else {
    sentrel::FixSelectedAlerts(app, view, timer);
  }
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  counts = {machine.ProcessTable().Snapshots() - snapshotsBefore, machine.RegistryTree().Calls() - registryBefore,
            machine.Files().Flushes() - flushesBefore};
  if (files.Attributes("C:\\Flagged\\f0.bin")) std::printf("the fix left a file behind\n");
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--items=")) item_count = std::atoi(argv[i] + 8);
    if (arg.starts_with("--file_kib=")) file_length = static_cast<size_t>(std::atoi(argv[i] + 11)) << 10;
  }
  double bare = 1e9, journaled = 1e9;
  Counts bareCounts, journalCounts;
  for (int round = 0; round < kRounds; ++round) {
    bare = std::min(bare, TimeFix(false, bareCounts));
    journaled = std::min(journaled, TimeFix(true, journalCounts));
    std::printf("round %d: fix %.3f s, fix with journal %.3f s (CPU)\n", round + 1, bare, journaled);
  }
  const auto print = [](const char* label, const Counts& counts) {
    std::printf("%s: %d process snapshots, %ld registry calls, %ld flushes (%.2f, %.2f, %.2f a file)\n", label,
                counts.snapshots, counts.registryCalls, counts.flushes, counts.snapshots / double(item_count),
                counts.registryCalls / double(item_count), counts.flushes / double(item_count));
  };
  print("fix without journal", bareCounts);
  print("fix with journal", journalCounts);
  std::printf("journal cost on a fix of %d files of %zu KiB: %.2f times the fix without it\n", item_count,
              file_length >> 10, bare > 0 ? journaled / bare : 0.0);
  return 0;
}
