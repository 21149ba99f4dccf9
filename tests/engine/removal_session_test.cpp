// The removals a person makes from the windows' lists: each is in the undo journal before it happens,
// and what the journal cannot take stays as it was.
#include "engine/removal_session.h"

#include "journal/fix_journal.h"
#include "platform/sim/sim_machine.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace sentrel {
namespace {

constexpr const char* kIni = "C:\\Windows\\System.ini";
constexpr const char* kIniText = "[boot]\r\nload=c:\\p\\demo.exe\r\n";

struct Machine {
  Machine() { files().PutFile(kIni, kIniText); }
  sim::SimFileSystem& files() { return machine.Files(); }
  std::vector<JournalItem> Recorded() {
    std::vector<JournalItem> items;
    for (const JournalListing& listing : ListJournal(files())) {
      if (listing.entry) items.insert(items.end(), listing.entry->items.begin(), listing.entry->items.end());
    }
    return items;
  }

  sim::ScratchRoot root;
  sim::SimMachine machine{root.Path()};
};

// The line is in the journal before the file is rewritten; a change that does not happen leaves no
// item, and one the journal cannot take first is not made.
TEST(RemovalSessionTest, AnIniLineIsRecordedBeforeItsFileIsRewritten) {
  const struct {
    const char* what;
    std::function<void(Machine&)> spoil;
    IniChangeStatus status;
  } cases[] = {
      {"changed", [](Machine&) {}, IniChangeStatus::kChanged},
      {"journal not writable", [](Machine& m) { m.files().DenyChangesUnder(m.files().ProgramFolder() + "Journal"); },
       IniChangeStatus::kNotRecorded},
      {"file held", [](Machine& m) { m.files().LockFile(kIni); }, IniChangeStatus::kCannotReplace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    c.spoil(m);
    {
      std::unique_ptr<RemovalSession> session = RemovalSession::Begin(m.machine, "Runtime & Process Manager");
      ASSERT_NE(session, nullptr);
      EXPECT_EQ(session->ChangeIniLine("System.ini", "load=c:\\p\\demo.exe", ";load=c:\\p\\demo.exe").status, c.status);
    }
    const std::vector<JournalItem> items = m.Recorded();
    if (c.status == IniChangeStatus::kChanged) {
      ASSERT_EQ(items.size(), 1u);
      EXPECT_EQ(items[0].kind, JournalItemKind::kIniLine);
      EXPECT_EQ(items[0].name, "load=c:\\p\\demo.exe");
      EXPECT_EQ(m.files().ReadFile(kIni), "[boot]\r\n;load=c:\\p\\demo.exe\r\n");
      EXPECT_TRUE(UndoFix(m.machine, std::nullopt).AllRestored());
    } else {
      EXPECT_TRUE(items.empty());
    }
    m.files().UnlockFile(kIni);
    EXPECT_EQ(m.files().ReadFile(kIni), kIniText);
  }
}

// A file goes only with its copy in the journal, and a held program lock lets no session begin.
TEST(RemovalSessionTest, AFileGoesOnlyWithItsCopyAndNothingBeginsUnderAHeldLock) {
  Machine m;
  sim::SimFileSystem& files = m.files();
  const std::string file = "C:\\P\\item.lnk";
  files.PutFile(file, "a startup item, more than ten bytes");
  files.MakeUnreadable(file);
  {
    std::unique_ptr<RemovalSession> session = RemovalSession::Begin(m.machine, "Task list");
    ASSERT_NE(session, nullptr);
    // A second window's session meanwhile is refused at once.
    EXPECT_EQ(RemovalSession::Begin(m.machine, "Task list"), nullptr);
    EXPECT_EQ(session->DeleteFile(file), FileRemoval::kNotCopied);
  }
  EXPECT_TRUE(files.Attributes(file).has_value());
  EXPECT_TRUE(m.Recorded().empty());

  const std::string held = "C:\\P\\held.lnk";
  files.PutFile(held, "a startup item, more than ten bytes");
  files.LockFile(held);
  {
    std::unique_ptr<RemovalSession> session = RemovalSession::Begin(m.machine, "Task list");
    EXPECT_EQ(session->DeleteFile(held), FileRemoval::kResisted);
  }
  EXPECT_TRUE(m.Recorded().empty());
  files.UnlockFile(held);
  {
    std::unique_ptr<RemovalSession> session = RemovalSession::Begin(m.machine, "Task list");
    EXPECT_EQ(session->DeleteFile(held), FileRemoval::kRemoved);
  }
  EXPECT_FALSE(files.Attributes(held).has_value());
  EXPECT_TRUE(UndoFix(m.machine, std::nullopt).AllRestored());
  EXPECT_EQ(files.ReadFile(held), "a startup item, more than ten bytes");
}

}  // namespace
}  // namespace sentrel
