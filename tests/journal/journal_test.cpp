/*
 * Tests the undo journal: the text format of an entry and its parser, the day count used for ages,
 * and then, on a simulated machine, recording with JournalRecording, undoing with UndoFix, listing
 * with ListJournal and pruning by age and total size. A recording notes each file, value, ini line
 * and start type before its change, and each folder after its removal. It writes encoded copies of
 * files into a numbered folder beside a numbered .jnl entry. An undo parses the entry, puts items
 * back and names each one it cannot restore. The limits come from registry options read by
 * ReadJournalLimits.
 */
#include "journal/fix_journal.h"
#include "platform/sim/sim_machine.h"
#include "remedy/quarantine_cipher.h"
#include "sysinfo/ini_startup_lines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

constexpr const char* kJournal = "C:\\Program Files\\Sentrel Pro\\Journal";
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr LocalTime kNow{.year = 2026, .month = 12, .day = 13, .hour = 3, .minute = 40, .second = 12};

// Makes a fixed byte pattern for each seed. The i >> 8 term shifts it every 256 bytes, so it never
// repeats with that period: with seed 1, byte 0 is 11 and byte 256 is 12.
std::string Bytes(size_t length, int seed) {
  std::string bytes(length, '\0');
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 37 + seed * 11 + (i >> 8));
  return bytes;
}

// One value of each type, as the registry hands them over (strings with their NULs).
const std::vector<std::pair<std::string, RegistryValue>> kValues = {
    {"Sz", {RegistryValueType::String, std::string("C:\\x\\a.exe /run\0", 17)}},
    {"Expand", {RegistryValueType::ExpandString, std::string("%WINDIR%\\b.exe\0", 15)}},
    {"Multi", {RegistryValueType::MultiString, std::string("one\0two\0\0", 9)}},
    {"Binary", {RegistryValueType::Binary, std::string("\x00\x01\t\r\n\xff", 6)}},
    {"Dword", {RegistryValueType::Dword, std::string("\x2a\x00\x00\x00", 4)}},
};

// The source holds tabs and a CR LF, and the first path holds a non-ASCII byte, so the format must
// escape them. Formatting the parsed entry again must give the same text, and each field is then
// compared one by one.
TEST(JournalEntryFormat, EveryKindOfItemReadsBackAsWritten) {
  JournalEntry entry{
      .id = 7, .time = kNow, .source = "Fix\twith a tab\r\nstate\topen", .state = JournalState::kUndoing};
  entry.items.push_back({.kind = JournalItemKind::kFile, .path = "C:\\a\\\xe9t\xe9.exe", .number = 3, .copy = "1"});
  entry.items.push_back({.kind = JournalItemKind::kFile, .path = "C:\\b.exe", .reason = "it could not be read"});
  entry.items.push_back({.kind = JournalItemKind::kFolder, .path = "C:\\flagged\\sub"});
  for (const auto& [name, value] : kValues) {
    // Only the Dword value is marked replaced, so both settings of the flag are round-tripped.
    entry.items.push_back({.kind = JournalItemKind::kValue,
                           .path = kRunKey,
                           .name = name,
                           .data = value.data,
                           .root = RegistryRoot::LocalMachine,
                           .type = value.type,
                           .replaced = name == "Dword"});
  }
  entry.items.push_back(
      {.kind = JournalItemKind::kIniLine, .path = "Win.ini", .name = "run=x.exe", .data = ";run=x.exe"});
  entry.items.push_back({.kind = JournalItemKind::kStartType, .path = "Spooler", .number = 2});
  entry.items.push_back({.kind = JournalItemKind::kRename, .path = "C:\\d.sys", .name = "C:\\d.sys.removed"});
  // A nonzero count of undone items, so this field is also shown to survive the round trip.
  entry.undoneItems = 2;

  const JournalParse parse = ParseJournalEntry(FormatJournalEntry(entry));
  ASSERT_TRUE(parse.entry) << parse.error;
  EXPECT_EQ(FormatJournalEntry(*parse.entry), FormatJournalEntry(entry));
  EXPECT_EQ(parse.entry->source, entry.source);
  EXPECT_EQ(parse.entry->state, JournalState::kUndoing);
  EXPECT_EQ(parse.entry->undoneItems, 2);
  ASSERT_EQ(parse.entry->items.size(), entry.items.size());
  for (size_t i = 0; i < entry.items.size(); ++i) {
    const JournalItem& a = entry.items[i];
    const JournalItem& b = parse.entry->items[i];
    EXPECT_EQ(a.kind, b.kind) << i;
    EXPECT_EQ(a.path, b.path) << i;
    EXPECT_EQ(a.name, b.name) << i;
    EXPECT_EQ(a.data, b.data) << i;
    EXPECT_EQ(a.type, b.type) << i;
    EXPECT_EQ(a.replaced, b.replaced) << i;
    EXPECT_EQ(a.number, b.number) << i;
    EXPECT_EQ(a.copy, b.copy) << i;
    EXPECT_EQ(a.reason, b.reason) << i;
  }
}

TEST(JournalEntryFormat, ADamagedFileIsRefusedWithItsLine) {
  JournalEntry entry{.id = 3, .time = kNow, .source = "Fix"};
  entry.items.push_back({.kind = JournalItemKind::kFile, .path = "C:\\a.exe", .copy = "1"});
  const std::string good = FormatJournalEntry(entry);
  // Replaces only the first occurrence. Each searched text must appear in the good entry, because
  // a miss gives npos and replace then throws.
  auto replaced = [&good](std::string_view what, std::string_view with) {
    std::string text = good;
    text.replace(text.find(what), what.size(), with);
    return text;
  };
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "line 0: not an undo journal"},
      {"Sentrel undo journal 9\r\n", "line 1: not an undo journal"},
      {good.substr(0, good.size() - 5), "ends before its last line"},
      {replaced("id\t3", "id\tx"), "line 2: the id is not a number"},
      {replaced("time\t2026-12-13", "time\t2026-13-13"), "line 3: the time"},
      {replaced("state\topen", "state\thalf"), "line 5: a line of an unknown kind"},
      {replaced("item\tfile", "item\tsock"), "line 6: an item of an unknown kind"},
      {replaced("\t1\t", "\t..\\\\x\t"), "line 6: a file's copy is not a bare name"},
      {replaced("C:\\\\a.exe", "C:\\q"), "line 6: a field with a broken escape"},
      {replaced("state\topen\r\n", ""), "the id, the time or the state is missing"},
  };
  for (const auto& c : cases) {
    const JournalParse parse = ParseJournalEntry(c.text);
    EXPECT_FALSE(parse.entry) << c.error;
    EXPECT_NE(parse.error.find(c.error), std::string::npos) << "got \"" << parse.error << "\" for " << c.error;
  }
}

// Day 0 is the first day of 1970, and the leap day is counted across the end of February. 54 years
// of 365 days plus 13 leap days give 19723.
TEST(JournalDayNumber, CountsDaysAcrossLeapYears) {
  EXPECT_EQ(JournalDayNumber({.year = 1970, .month = 1, .day = 1}), 0);
  EXPECT_EQ(
      JournalDayNumber({.year = 2000, .month = 3, .day = 1}) - JournalDayNumber({.year = 2000, .month = 2, .day = 28}),
      2);
  EXPECT_EQ(JournalDayNumber({.year = 2024, .month = 1, .day = 1}), 19723);
}

class JournalTest : public ::testing::Test {
 protected:
  // The clock is fixed so new entries take kNow as their time. The folders exist so files can be
  // written into them and the flagged pair removed.
  void SetUp() override {
    machine_.System().SetNow(kNow);
    for (const char* folder : {"C:\\Data", "C:\\Flagged", "C:\\Flagged\\Inner"}) files().CreateFolder(folder);
  }
  FileSystem& files() { return machine_.GetFileSystem(); }
  std::string Read(const std::string& path) { return files().ReadFile(path).value_or("<missing>"); }

  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
};

TEST_F(JournalTest, EachKindOfItemComesBackByteForByte) {
  const std::vector<std::pair<std::string, std::string>> planted = {
      {"C:\\Data\\empty.exe", ""},
      {"C:\\Data\\odd.exe", Bytes(4099, 1)},
      {"C:\\Flagged\\a.dll", Bytes(64 * 1024 + 3, 2)},
      {"C:\\Flagged\\Inner\\b.dat", Bytes(8, 3)},
  };
  // The files range from empty to just past 4096 bytes and past 64 KiB, so copies of zero bytes
  // and of uneven lengths are both checked.
  for (const auto& [path, bytes] : planted) ASSERT_TRUE(files().WriteFile(path, bytes));
  // These attributes must come back with the undo even though the loop below clears them before
  // the delete, so what is restored is what was recorded.
  files().SetAttributes("C:\\Data\\odd.exe", file_attribute::kReadOnly | file_attribute::kHidden);
  auto run = machine_.GetRegistry().OpenKey(RegistryRoot::CurrentUser, kRunKey, KeyOpenMode::CreateIfMissing);
  for (const auto& [name, value] : kValues) ASSERT_TRUE(run->WriteValue(name, value));
  const std::string ini = "[windows]\r\nload=\r\nrun=C:\\Data\\odd.exe\r\n";
  ASSERT_TRUE(files().WriteFile("C:\\Windows\\Win.ini", ini));
  sim::SimService tracker;
  tracker.keyName = "Tracker";
  tracker.config.startType = ServiceStartType::Automatic;
  machine_.ServiceTable().Add(tracker);

  {
    JournalRecording recording(machine_, "Fix");
    // Each record comes before its change, because the copy or the old value must be taken while
    // it still exists.
    for (const auto& [path, bytes] : planted) {
      recording.BeforeFileRemoval(path);
      files().SetAttributes(path, 0);
      ASSERT_TRUE(files().DeleteFile(path));
    }
    for (const auto& [name, value] : kValues) {
      recording.BeforeValueRemoval(RegistryRoot::CurrentUser, kRunKey, name, value, false);
      run->DeleteValue(name);
    }
    // The inner folder goes first because a folder can only be removed when empty. Folders are
    // recorded after their removal, unlike the other items.
    for (const char* folder : {"C:\\Flagged\\Inner", "C:\\Flagged"}) {
      ASSERT_TRUE(files().RemoveFolder(folder));
      recording.FolderRemoved(folder);
    }
    // The line is given in lower case while the file has C:\Data. The change still applies, and
    // the undo gives back the file's original text exactly.
    ASSERT_TRUE(recording.BeforeIniLineChange("Win.ini", "run=c:\\data\\odd.exe", ";run=c:\\data\\odd.exe"));
    ASSERT_EQ(ChangeIniLine(files(), "Win.ini", "run=c:\\data\\odd.exe", ";run=c:\\data\\odd.exe").status,
              IniChangeStatus::kChanged);
    recording.BeforeStartTypeChange("Tracker", ServiceStartType::Automatic);
    machine_.GetServices().SetStartType("Tracker", ServiceStartType::Disabled);
    ASSERT_TRUE(recording.Finish());
    EXPECT_EQ(recording.Entry().id, 1);
  }
  // The copies are encoded as the quarantine encodes, never the plain bytes.
  EXPECT_EQ(Read(std::string(kJournal) + "\\1\\2"),
            TransformQuarantineBytes(planted[1].second, QuarantineDirection::kStore));

  const UndoOutcome undone = UndoFix(machine_, std::nullopt);
  ASSERT_EQ(undone.status, UndoStatus::kDone) << undone.error;
  EXPECT_TRUE(undone.AllRestored());
  // 4 files, 5 values, 2 folders, the ini line and the start type make 13 lines, one per item.
  EXPECT_EQ(undone.lines.size(), planted.size() + kValues.size() + 4);
  for (const auto& [path, bytes] : planted) EXPECT_EQ(Read(path), bytes) << path;
  EXPECT_EQ(files().Attributes("C:\\Data\\odd.exe").value_or(0) & 0x3,
            file_attribute::kReadOnly | file_attribute::kHidden);
  for (const auto& [name, value] : kValues) {
    const std::optional<RegistryValue> back = run->ReadValue(name);
    ASSERT_TRUE(back) << name;
    EXPECT_EQ(back->type, value.type) << name;
    EXPECT_EQ(back->data, value.data) << name;
  }
  EXPECT_EQ(Read("C:\\Windows\\Win.ini"), ini);
  EXPECT_EQ(machine_.ServiceTable().FindService("Tracker")->config.startType, ServiceStartType::Automatic);

  // A second undo of entry 1 is refused as already undone.
  const UndoOutcome again = UndoFix(machine_, 1);
  EXPECT_EQ(again.status, UndoStatus::kAlreadyUndone);
}

TEST_F(JournalTest, AFileTheUserPutThereStaysAndTheCopyTakesANumberedName) {
  ASSERT_TRUE(files().WriteFile("C:\\Data\\tool.exe", "the removed one"));
  {
    JournalRecording recording(machine_, "Fix");
    recording.BeforeFileRemoval("C:\\Data\\tool.exe");
    files().DeleteFile("C:\\Data\\tool.exe");
  }
  ASSERT_TRUE(files().WriteFile("C:\\Data\\tool.exe", "the user's new one"));
  ASSERT_TRUE(files().WriteFile("C:\\Data\\tool (2).exe", "another of the user's"));

  // tool.exe and tool (2).exe are both taken, so the copy goes to the next number, (3), and the
  // user's two files stay as they are.
  const UndoOutcome undone = UndoFix(machine_, 1);
  ASSERT_EQ(undone.status, UndoStatus::kDone);
  EXPECT_EQ(Read("C:\\Data\\tool.exe"), "the user's new one");
  EXPECT_EQ(Read("C:\\Data\\tool (2).exe"), "another of the user's");
  EXPECT_EQ(Read("C:\\Data\\tool (3).exe"), "the removed one");
  ASSERT_EQ(undone.lines.size(), 1u);
  EXPECT_EQ(undone.lines[0].text,
            "restored C:\\Data\\tool.exe as C:\\Data\\tool (3).exe: a file of that name is there now");
}

// A power cut right after the fix, and one right after the undo: the fix deletes the original
// right after its copy is written, and the undo's entry says undone before the restored file is
// in place, so each must be on the disk by then.
TEST_F(JournalTest, AFileOutlivesPowerCutsRightAfterTheFixAndRightAfterTheUndo) {
  ASSERT_TRUE(machine_.Files().PutFile("C:\\Data\\tool.exe", Bytes(5000, 4)));
  {
    JournalRecording recording(machine_, "Fix");
    recording.BeforeFileRemoval("C:\\Data\\tool.exe");
    files().DeleteFile("C:\\Data\\tool.exe");
  }
  machine_.Files().CutPower();
  ASSERT_EQ(UndoFix(machine_, 1).status, UndoStatus::kDone);
  machine_.Files().CutPower();
  EXPECT_EQ(Read("C:\\Data\\tool.exe"), Bytes(5000, 4));
}

TEST_F(JournalTest, WhatCannotBePutBackIsNamedAndTheRestStillComesBack) {
  ASSERT_TRUE(files().WriteFile("C:\\Data\\kept.exe", "kept"));
  auto run = machine_.GetRegistry().OpenKey(RegistryRoot::CurrentUser, kRunKey, KeyOpenMode::CreateIfMissing);
  {
    JournalRecording recording(machine_, "Fix");
    // gone.exe does not exist. Without a copy the recording refuses it and adds no item, which is
    // why the undo shows only three lines.
    EXPECT_FALSE(recording.BeforeFileRemoval("C:\\Data\\gone.exe")) << "no copy: it may not go";
    recording.AllowRemovalWithoutCopy();
    // Once the person has agreed to removals without a copy, a file that cannot be read is let
    // through, recorded with its reason.
    EXPECT_TRUE(recording.BeforeFileRemoval("C:\\Data\\unreadable.exe"));  // not there: nothing to copy
    recording.BeforeFileRemoval("C:\\Data\\kept.exe");
    files().DeleteFile("C:\\Data\\kept.exe");
    // Recorded but never deleted. The recording ends without Finish, and its entry is still undone
    // below.
    recording.BeforeValueRemoval(RegistryRoot::CurrentUser, kRunKey, "Taken", kValues[0].second, false);
  }
  ASSERT_TRUE(run->WriteValue("Taken", kValues[1].second));  // the user's value of that name since

  const UndoOutcome undone = UndoFix(machine_, std::nullopt);
  ASSERT_EQ(undone.status, UndoStatus::kDone);
  EXPECT_FALSE(undone.AllRestored());
  // The undo works from the last item back: the value first, then kept.exe, then unreadable.exe.
  // The value is refused because another value now holds its name, and that value's data stays.
  ASSERT_EQ(undone.lines.size(), 3u);
  EXPECT_FALSE(undone.lines[0].restored);
  EXPECT_NE(undone.lines[0].text.find("a value of that name is there now"), std::string::npos);
  EXPECT_TRUE(undone.lines[1].restored);
  EXPECT_EQ(undone.lines[2].text, "not restored: C:\\Data\\unreadable.exe: not undoable, it could not be read");
  EXPECT_EQ(Read("C:\\Data\\kept.exe"), "kept");
  EXPECT_EQ(run->ReadValue("Taken")->data, kValues[1].second.data);
}

TEST_F(JournalTest, EntriesAreWrittenWholeWithNothingBesideThem) {
  ASSERT_TRUE(files().WriteFile("C:\\Data\\a.exe", "a"));
  JournalRecording recording(machine_, "Fix");
  recording.BeforeFileRemoval("C:\\Data\\a.exe");
  ASSERT_TRUE(recording.Finish());
  std::vector<std::string> names;
  for (const FileEntry& entry : files().Find(std::string(kJournal) + "\\*")) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  // After Finish the journal folder holds only entry 1's copies folder and its .jnl file, nothing
  // else beside them.
  EXPECT_EQ(names, (std::vector<std::string>{"1", "1.jnl"}));
  const std::vector<JournalListing> listed = ListJournal(files());
  ASSERT_EQ(listed.size(), 1u);
  ASSERT_TRUE(listed[0].entry);
  EXPECT_EQ(listed[0].entry->items.size(), 1u);
}

TEST_F(JournalTest, ADamagedEntryIsNotUndoneAndSaysWhy) {
  ASSERT_TRUE(files().CreateFolder(kJournal));
  ASSERT_TRUE(files().WriteFile(std::string(kJournal) + "\\4.jnl", "Sentrel undo journal 1\r\nid\t4\r\n"));
  // With no id given, the undo takes the only entry, id 4, and reports why it cannot be read: the
  // text stops after the id line.
  const UndoOutcome outcome = UndoFix(machine_, std::nullopt);
  EXPECT_EQ(outcome.status, UndoStatus::kUnreadable);
  EXPECT_EQ(outcome.id, 4);
  EXPECT_NE(outcome.error.find("ends before its last line"), std::string::npos) << outcome.error;
  // An id with no entry gets its own status, separate from a damaged entry.
  EXPECT_EQ(UndoFix(machine_, 9).status, UndoStatus::kUnknownId);
}

TEST_F(JournalTest, PruningTakesTheOldestFirstWithTheirCopies) {
  // Each call sets the clock to the given day, writes f.bin at the given length and records its
  // removal, returning whether a copy was made.
  const auto record = [&](int day, size_t length) {
    machine_.System().SetNow(LocalTime{.year = 2026, .month = 11, .day = day, .hour = 1});
    files().WriteFile("C:\\Data\\f.bin", Bytes(length, day));
    JournalRecording recording(machine_, "Fix");
    const bool copied = recording.BeforeFileRemoval("C:\\Data\\f.bin");
    EXPECT_TRUE(recording.Finish());
    return copied;
  };
  auto options = machine_.GetRegistry().OpenKey(RegistryRoot::CurrentUser, std::string(kJournalOptionsKey),
                                                KeyOpenMode::CreateIfMissing);
  // The limits are 10 days and 1 MiB. By the fourth record, day 1 is 21 days old and is pruned by
  // age. The raw sizes 600000 + 300000 + 300000 exceed 1048576, so entry 2, the oldest left, is
  // pruned by size, leaving entries 3 and 4.
  options->WriteDword(std::string(kJournalDaysValue), 10);
  options->WriteDword(std::string(kJournalMegabytesValue), 1);
  EXPECT_TRUE(record(1, 100));      // older than 10 days by the fourth
  EXPECT_TRUE(record(20, 600000));  // the oldest within the age, pushed out by size
  EXPECT_TRUE(record(21, 300000));
  EXPECT_TRUE(record(22, 300000));
  std::vector<int> ids;
  for (const JournalListing& listing : ListJournal(files())) ids.push_back(listing.id);
  EXPECT_EQ(ids, (std::vector<int>{3, 4}));
  // Each pruned entry's copies folder goes with it.
  EXPECT_FALSE(files().Attributes(std::string(kJournal) + "\\1"));
  EXPECT_FALSE(files().Attributes(std::string(kJournal) + "\\2"));
  // A copy larger than the journal may hold is not made, so the file may not go; the entry that took
  // nothing leaves nothing behind, and the older entries stay.
  EXPECT_FALSE(record(23, 2 << 20));
  ids.clear();
  for (const JournalListing& listing : ListJournal(files())) ids.push_back(listing.id);
  EXPECT_EQ(ids, (std::vector<int>{3, 4}));
  // 2 << 20 is 2 MiB, above the whole 1 MiB limit, so entry 5 leaves no copies folder behind.
  EXPECT_FALSE(files().Attributes(std::string(kJournal) + "\\5"));
}

// Free space is looked at before each copy: a copy that would leave less than the margin free is not
// made, and the file may not go.
TEST_F(JournalTest, ACopyIsMadeOnlyWhileTheDiskKeepsItsMarginFree) {
  // 64 MiB must stay free after the copy. With 1000 bytes to copy, free space of the margin plus
  // 1000 passes, and one byte less fails.
  constexpr uint64_t kMargin = uint64_t{64} << 20;
  const struct {
    uint64_t free;
    bool copied;
  } cases[] = {{kMargin + 1000, true}, {kMargin + 999, false}, {1000, false}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.free);
    files().WriteFile("C:\\Data\\f.bin", Bytes(1000, 1));
    machine_.Files().SetFreeSpace(c.free);
    JournalRecording recording(machine_, "Fix");
    EXPECT_EQ(recording.BeforeFileRemoval("C:\\Data\\f.bin"), c.copied);
    if (c.copied) {
      EXPECT_EQ(Read(std::string(kJournal) + "\\" + std::to_string(recording.Entry().id) + "\\1"),
                TransformQuarantineBytes(Bytes(1000, 1), QuarantineDirection::kStore));
    } else {
      EXPECT_TRUE(recording.Entry().items.empty());
    }
    recording.Discard();
  }
  // The person's agreement to a removal without a copy names why none was made.
  JournalRecording recording(machine_, "Fix");
  // Free space is still 0 from the last case, so the recorded reason names the lack of room.
  recording.AllowRemovalWithoutCopy();
  ASSERT_TRUE(recording.BeforeFileRemoval("C:\\Data\\f.bin"));
  EXPECT_EQ(recording.Entry().items.at(0).reason, "the disk has no room for its copy");
  recording.Discard();
}

// A junction planted where an entry's copies folder belongs leads elsewhere: pruning removes the link
// and never what it leads to.
TEST_F(JournalTest, PruningNeverFollowsALinkPlantedAsACopiesFolder) {
  ASSERT_TRUE(machine_.Files().PutFile("C:\\Victim\\precious.dat", "not the journal's"));
  ASSERT_TRUE(files().CreateFolder(kJournal));
  // A link named 1 points at the folder outside the journal, and the planted entry names a copy
  // inside it.
  ASSERT_TRUE(machine_.Files().MakeFolderLink(std::string(kJournal) + "\\1", "C:\\Victim"));
  JournalEntry planted{.id = 1, .time = LocalTime{.year = 2020, .month = 1, .day = 1}, .source = "Fix"};
  planted.items.push_back({.kind = JournalItemKind::kFile, .path = "C:\\x.exe", .copy = "precious.dat"});
  ASSERT_TRUE(files().WriteFile(std::string(kJournal) + "\\1.jnl", FormatJournalEntry(planted)));

  // The entry's time is years before kNow and the size limit is one byte, so it is pruned on
  // either count.
  PruneJournal(files(), JournalLimits{.maxAgeDays = 30, .maxTotalBytes = 1}, kNow);

  EXPECT_EQ(Read("C:\\Victim\\precious.dat"), "not the journal's");
  // The link is gone, yet the file it pointed to stays.
  EXPECT_FALSE(files().Attributes(std::string(kJournal) + "\\1"));
  EXPECT_TRUE(ListJournal(files()).empty());
}

TEST(JournalLimits, DefaultsAndOptions) {
  sim::ScratchRoot root;
  sim::SimMachine machine{root.Path()};
  const JournalLimits defaults = ReadJournalLimits(machine.GetRegistry());
  // With no options set, the limits are 30 days and 512 MiB.
  EXPECT_EQ(defaults.maxAgeDays, 30);
  EXPECT_EQ(defaults.maxTotalBytes, uint64_t{512} << 20);
  auto options = machine.GetRegistry().OpenKey(RegistryRoot::CurrentUser, std::string(kJournalOptionsKey),
                                               KeyOpenMode::CreateIfMissing);
  options->WriteDword(std::string(kJournalDaysValue), 0);  // 0 keeps the default
  options->WriteDword(std::string(kJournalMegabytesValue), 5);
  const JournalLimits set = ReadJournalLimits(machine.GetRegistry());
  EXPECT_EQ(set.maxAgeDays, 30);
  // A value of 5 megabytes becomes 5 << 20 bytes.
  EXPECT_EQ(set.maxTotalBytes, uint64_t{5} << 20);
}

}  // namespace
}  // namespace sentrel
