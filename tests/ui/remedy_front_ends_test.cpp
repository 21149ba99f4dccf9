// The window and the console after a scan: both store the found files in the quarantine and fix, and
// both keep a file of which no copy could be kept, whatever kept the copy from being made.
#include "app/scan_command.h"
#include "core/exit_codes.h"
#include "core/scripted_prompter.h"
#include "engine/app.h"
#include "journal/fix_journal.h"
#include "paths/file_info.h"
#include "platform/sim/sim_machine.h"
#include "support/machine_checks.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/welcome_window.h"

#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace sentrel {
namespace {

constexpr const char* kInside = "C:\\Windows\\DemoFolder\\inside.txt";

struct Machine {
  Machine() {
    test_support::PutPackedDatabase(machine, machine.Files().ProgramFolder() + "files.dat",
                                    test_support::kDemoDatabaseSource);
    dropper = machine.Files().TempFolder() + "demo-dropper.exe";
    EXPECT_TRUE(machine.Files().PutFile(dropper, "harmless demo program body"));
    EXPECT_TRUE(machine.Files().PutFile(kInside, "harmless demo data"));
  }
  sim::ScratchRoot root;
  sim::SimMachine machine{root.Path()};
  std::string dropper;
  std::unique_ptr<FileLock> heldLock;  // another program's
};

// The console: sentrel-cli scan --quarantine --fix.
int FixFromConsole(Machine& m, std::string& out, std::string& err) {
  std::ostringstream outText, errText;
  const int code = ScanCommand(m.machine, std::vector<std::string>{"--quarantine", "--fix"}, outText, errText);
  out = outText.str();
  err = errText.str();
  return code;
}

// The window: the scan, then "Add to Quarantine" and Yes to the fix it offers. Returns the texts of
// the boxes shown. fixOffered false: nothing ran, so the fix was never offered.
std::vector<std::string> FixFromWindow(Machine& m, bool fixOffered) {
  ScriptedPrompter prompter;
  App app(m.machine, prompter);
  ProgramWindows windows(app);
  EXPECT_TRUE(windows.Create());
  windows.ShowFirstWindow();
  EXPECT_TRUE(windows.Welcome().Click("xpButton2"));
  TForm1& main = windows.Main();
  prompter.Answer(MessageAnswer::kYes);  // scan
  EXPECT_TRUE(main.Click("Button4"));
  prompter.Answer(MessageAnswer::kYes);                  // add to the quarantine
  if (fixOffered) prompter.Answer(MessageAnswer::kYes);  // fix now
  EXPECT_TRUE(main.Click("xpButton5"));
  EXPECT_EQ(prompter.UnusedAnswers(), 0u);
  std::vector<std::string> texts;
  for (const MessageRequest& request : prompter.Requests()) texts.push_back(request.text);
  return texts;
}

bool Shown(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& text : texts) {
    if (text.find(part) != std::string::npos) return true;
  }
  return false;
}

enum class Refusal {
  kFile,     // the file without its copy stays; the rest goes
  kJournal,  // the fix could not begin: its journal cannot be written
  kLock,     // nothing ran: another process of the program holds the state lock
};

struct Case {
  const char* what;
  std::function<void(Machine&)> spoil;
  Refusal refusal;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"refused store",
       [](Machine& m) {
         const std::string list = m.machine.Files().ProgramFolder() + "Quarantine.info";
         m.machine.Files().PutFile(list, "");
         m.machine.Files().LockFile(list);
       },
       Refusal::kFile},
      {"held list lock",
       [](Machine& m) {
         m.heldLock = m.machine.Files().TakeLock(m.machine.Files().ProgramFolder() + "Quarantine.info.lock",
                                                 std::chrono::milliseconds(0));
         ASSERT_NE(m.heldLock, nullptr);
       },
       Refusal::kFile},
      {"full disk", [](Machine& m) { m.machine.Files().SetDiskFull(true); }, Refusal::kJournal},
      {"journal folder not writable",
       [](Machine& m) { m.machine.Files().DenyChangesUnder(m.machine.Files().ProgramFolder() + "Journal"); },
       Refusal::kJournal},
      {"unreadable file", [](Machine& m) { m.machine.Files().MakeUnreadable(m.dropper); }, Refusal::kFile},
      {"held state lock",
       [](Machine& m) {
         m.heldLock = m.machine.Files().TakeLock(m.machine.Files().ProgramFolder() + "Sentrel.lock",
                                                 std::chrono::milliseconds(0));
         ASSERT_NE(m.heldLock, nullptr);
       },
       Refusal::kLock},
  };
  return cases;
}

TEST(RemedyFrontEndsTest, BothFrontEndsKeepAFileOfWhichNoCopyCouldBeKept) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    {
      Machine m;
      c.spoil(m);
      std::string out, err;
      const int code = FixFromConsole(m, out, err);
      EXPECT_EQ(code, c.refusal == Refusal::kFile ? exit_code::kIncomplete : exit_code::kReportedError) << out << err;
      EXPECT_TRUE(IsFilePresent(m.machine.Files(), m.dropper)) << out;
      switch (c.refusal) {
        case Refusal::kFile:
          EXPECT_NE(out.find("Left in place: " + m.dropper + " (not fixed"), std::string::npos) << out;
          break;
        case Refusal::kJournal:
          EXPECT_NE(err.find("nothing was removed: the undo journal"), std::string::npos) << err;
          EXPECT_TRUE(IsFilePresent(m.machine.Files(), kInside));
          break;
        case Refusal::kLock:
          EXPECT_NE(err.find("nothing was stored or removed: another Sentrel Pro"), std::string::npos) << err;
          EXPECT_TRUE(IsFilePresent(m.machine.Files(), kInside));
          break;
      }
    }
    {
      Machine m;
      c.spoil(m);
      const std::vector<std::string> texts = FixFromWindow(m, c.refusal != Refusal::kLock);
      EXPECT_TRUE(IsFilePresent(m.machine.Files(), m.dropper));
      const char* said[] = {"left where they are", "Nothing was changed", "Another Sentrel Pro window"};
      EXPECT_TRUE(Shown(texts, said[static_cast<int>(c.refusal)]));
    }
  }
}

// A fix stopped right after its first removal (the program killed there) leaves its entry on the disk;
// the undo finishes that entry, never the older one, and a second undo after that says it is done.
TEST(RemedyFrontEndsTest, AFixStoppedAfterItsFirstRemovalIsUndoneByItsOwnEntry) {
  Machine m;
  // An older fix, already in the journal.
  ASSERT_TRUE(m.machine.Files().PutFile("C:\\Old\\older.exe", "removed by an earlier fix"));
  {
    JournalRecording older(m.machine, "Fix");
    ASSERT_TRUE(older.BeforeFileRemoval("C:\\Old\\older.exe"));
    ASSERT_TRUE(m.machine.Files().DeleteFile("C:\\Old\\older.exe"));
  }
  m.machine.Files().StopRunAfterDeletions(1);
  std::string out, err;
  EXPECT_THROW(FixFromConsole(m, out, err), sim::RunStopped);
  m.machine.Files().StopRunAfterDeletions(0);
  EXPECT_FALSE(IsFilePresent(m.machine.Files(), m.dropper));

  const std::vector<JournalListing> listed = ListJournal(m.machine.Files());
  ASSERT_EQ(listed.size(), 2u);
  ASSERT_TRUE(listed[1].entry);
  EXPECT_EQ(listed[1].entry->state, JournalState::kRunning);

  const UndoOutcome undone = UndoFix(m.machine, std::nullopt);
  ASSERT_EQ(undone.status, UndoStatus::kDone);
  EXPECT_EQ(undone.id, listed[1].id);
  EXPECT_TRUE(undone.resumed);
  EXPECT_TRUE(undone.AllRestored());
  EXPECT_EQ(m.machine.Files().ReadFile(m.dropper).value_or(""), "harmless demo program body");
  EXPECT_FALSE(IsFilePresent(m.machine.Files(), "C:\\Old\\older.exe")) << "the older fix stays as it was";
  EXPECT_EQ(UndoFix(m.machine, std::nullopt).status, UndoStatus::kAlreadyUndone);
}

// An undo stopped half-way goes on where it stopped when run again, never over what it put back.
TEST(RemedyFrontEndsTest, AnUndoStoppedHalfWayFinishesWhenRunAgain) {
  Machine m;
  const std::vector<std::string> paths = {"C:\\Data\\a.exe", "C:\\Data\\b.exe", "C:\\Data\\c.exe"};
  {
    JournalRecording journal(m.machine, "Fix");
    for (const std::string& path : paths) {
      ASSERT_TRUE(m.machine.Files().PutFile(path, "body of " + path));
      ASSERT_TRUE(journal.BeforeFileRemoval(path));
      ASSERT_TRUE(m.machine.Files().DeleteFile(path));
    }
  }
  // The undo puts back c.exe, then is stopped as it writes b.exe's place (the scratch goes first).
  m.machine.Files().PutFile("C:\\Data\\b.exe.undo-part", "");
  m.machine.Files().LockFile("C:\\Data\\b.exe.undo-part");
  UndoOutcome first = UndoFix(m.machine, std::nullopt);
  ASSERT_EQ(first.status, UndoStatus::kDone);
  EXPECT_FALSE(first.AllRestored());
  m.machine.Files().UnlockFile("C:\\Data\\b.exe.undo-part");

  // Rewind the entry to "undoing, one item back", as a crash after c.exe would have left it.
  std::vector<JournalListing> listed = ListJournal(m.machine.Files());
  ASSERT_EQ(listed.size(), 1u);
  JournalEntry entry = *listed[0].entry;
  entry.state = JournalState::kUndoing;
  entry.undoneItems = 1;
  const std::string entryPath = JournalFolder(m.machine.Files()) + "\\" + std::to_string(entry.id) + ".jnl";
  ASSERT_TRUE(m.machine.Files().WriteFile(entryPath, FormatJournalEntry(entry)));
  ASSERT_TRUE(m.machine.Files().PutFile("C:\\Data\\c.exe", "the user's own since"));

  const UndoOutcome second = UndoFix(m.machine, std::nullopt);
  ASSERT_EQ(second.status, UndoStatus::kDone);
  EXPECT_TRUE(second.resumed);
  ASSERT_EQ(second.lines.size(), 2u) << "c.exe was put back before: it is not met again";
  EXPECT_TRUE(second.AllRestored());
  EXPECT_EQ(m.machine.Files().ReadFile("C:\\Data\\b.exe").value_or(""), "body of C:\\Data\\b.exe");
  EXPECT_EQ(m.machine.Files().ReadFile("C:\\Data\\c.exe").value_or(""), "the user's own since");
  EXPECT_FALSE(IsFilePresent(m.machine.Files(), "C:\\Data\\c (2).exe"));
}

}  // namespace
}  // namespace sentrel
