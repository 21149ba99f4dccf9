// The snapshot's JSON both ways, the snapshots it refuses, and what the comparison of two
// snapshots prints.
#include "report/snapshot.h"

#include "report/snapshot_diff.h"

#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// Tests the snapshot format and its comparison: Before and After build two snapshots that differ
// in known ways, SnapshotJson and ParseSnapshot are checked to round-trip and to refuse malformed
// input with a readable error, and DiffSnapshots feeds WriteDiffText and WriteDiffJson, whose
// output is compared. Each kind is an optional list of records, so a kind can be absent, held but
// empty, or filled, and the diff treats absence on one side apart from change.
// ForeignSnapshotReason and the diff's rights flag decide whether two snapshots describe the same
// computer and user and under which rights.
constexpr const char* kRunKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\";
constexpr const char* kEmptyMd5 = "d41d8cd98f00b204e9800998ecf8427e";
constexpr const char* kTrayMd5 = "0cc175b9c0f1b6a831c399e269772661";
constexpr const char* kTrayMd5New = "92eb5ffee6ae2fec3ad71c777531578f";

// The Startup folder kind is held but empty, which is not the same as not held. Record fields are
// positional; a files record is kind, path, md5 and size, with the size kept as decimal text.
Snapshot Before() {
  Snapshot s;
  s.created = "13.12.2026 on 03:00:00";
  s.Of(SnapshotKind::kProcesses) = {{{"C:\\Windows\\explorer.exe"}}, {{"C:\\Programs\\tray.exe"}}};
  s.Of(SnapshotKind::kStartupValues) = {{{kRunKey, "Tray", "C:\\Programs\\tray.exe"}},
                                        {{kRunKey, "Old", "C:\\Programs\\old.exe -q"}}};
  s.Of(SnapshotKind::kStartupFolder) = std::vector<SnapshotRecord>{};
  s.Of(SnapshotKind::kIniLines) = {{{"Win.ini", "load=c:\\programs\\loader.exe"}}};
  s.Of(SnapshotKind::kFilterDrivers) = {{{"kbdhook", "C:\\Windows\\System32\\Drivers\\kbdhook.sys"}}};
  s.Of(SnapshotKind::kServices) = {{{"TraySvc", "Tray Service", "C:\\Programs\\svc.exe", "Running", "Automatic"}}};
  s.Of(SnapshotKind::kFiles) = {{{"Proc", "C:\\Programs\\tray.exe", kTrayMd5, "1"}}, {{"RegRun", "", kEmptyMd5, "0"}}};
  s.Of(SnapshotKind::kAutostart) = {{{"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon",
                                      "Shell", "explorer.exe", "Winlogon", "C:\\Windows\\explorer.exe"}}};
  return s;
}

// A new Run value, one removed, the tray program's file changed, the service stopped and
// set to start by hand, a process named in other letter case (the same process).
Snapshot After() {
  // Four changes are reported: one Run value added, one removed, the service changed in two fields
  // and the tray file in two; the process path differs only in letter case and so counts as
  // unchanged.
  Snapshot s = Before();
  s.created = "13.12.2026 on 04:00:00";
  (*s.Of(SnapshotKind::kProcesses))[0].fields[0] = "c:\\windows\\EXPLORER.EXE";
  (*s.Of(SnapshotKind::kStartupValues))[1] = {{kRunKey, "Dropper", "C:\\Temp\\dropper.exe"}};
  (*s.Of(SnapshotKind::kServices))[0].fields[3] = "Stopped";
  (*s.Of(SnapshotKind::kServices))[0].fields[4] = "Manual";
  (*s.Of(SnapshotKind::kFiles))[0].fields[2] = kTrayMd5New;
  (*s.Of(SnapshotKind::kFiles))[0].fields[3] = "2";
  return s;
}

TEST(SnapshotTest, JsonReadsBackAsWritten) {
  Snapshot snapshot = Before();
  (*snapshot.Of(SnapshotKind::kStartupValues))[0].fields[2] = "\"C:\\Caf\xE9\\tray.exe\" /q\t";
  SnapshotReadResult read = ParseSnapshot(SnapshotJson(snapshot));
  ASSERT_TRUE(read.snapshot) << read.error;
  EXPECT_EQ(read.snapshot->created, snapshot.created);
  // Compares presence, record count and fields for each kind.
  for (size_t kind = 0; kind < kSnapshotKindCount; ++kind) {
    ASSERT_EQ(read.snapshot->kinds[kind].has_value(), snapshot.kinds[kind].has_value()) << kind;
    ASSERT_EQ(read.snapshot->kinds[kind]->size(), snapshot.kinds[kind]->size()) << kind;
    for (size_t i = 0; i < snapshot.kinds[kind]->size(); ++i) {
      EXPECT_EQ((*read.snapshot->kinds[kind])[i].fields, (*snapshot.kinds[kind])[i].fields) << kind;
    }
  }
  // The size is written as an unquoted number, though the record holds it as text.
  EXPECT_NE(SnapshotJson(snapshot).find("\"size\": 1}"), std::string::npos) << "a size is a JSON number";
  EXPECT_FALSE(read.snapshot->computer || read.snapshot->user || read.snapshot->elevated)
      << "a snapshot that does not say whose it is reads as one";

  // Once set, computer, user and the elevated flag, false included, round-trip.
  snapshot.computer = "WORKSTATION";
  snapshot.user = "M\xfcller";
  snapshot.elevated = false;
  read = ParseSnapshot(SnapshotJson(snapshot));
  ASSERT_TRUE(read.snapshot) << read.error;
  EXPECT_EQ(read.snapshot->computer, "WORKSTATION");
  EXPECT_EQ(read.snapshot->user, "M\xfcller");
  EXPECT_EQ(read.snapshot->elevated, false);
}

// The report's folder is cut after its last backslash, slash or drive colon.
TEST(SnapshotTest, TheSnapshotGoesIntoTheReportsFolder) {
  // Backslash, slash, mixed separators where the last one wins, a drive colon alone, and a bare
  // name with no folder.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Reports\\r.txt", "C:\\Reports\\Snapshot.json"},
      {"C:/Reports/r.txt", "C:/Reports/Snapshot.json"},
      {"C:\\Reports/sub\\r.txt", "C:\\Reports/sub\\Snapshot.json"},
      {"C:r.txt", "C:Snapshot.json"},
      {"r.txt", "Snapshot.json"},
  };
  for (const auto& [report, snapshot] : cases) EXPECT_EQ(SnapshotPathBeside(report), snapshot) << report;
}

TEST(SnapshotTest, RefusesWhatIsNoSnapshotOfThisVersion) {
  const std::string head = "{\"format\": \"sentrel-snapshot\", \"version\": 1, \"created\": \"x\"";
  // Each input is refused, with an error containing the given words; list items are counted from
  // 1. The three size cases show a size must be a JSON number, not negative, and below 2^64.
  const std::pair<std::string, std::string> cases[] = {
      {"", "not JSON"},
      {"[]", "not an object"},
      {"{\"version\": 1, \"created\": \"x\"}", "format"},
      {"{\"format\": \"sentrel-snapshot\", \"version\": 2, \"created\": \"x\"}", "version"},
      {"{\"format\": \"sentrel-snapshot\", \"version\": 1}", "created"},
      {head + ", \"registry\": []}", "unknown part \"registry\""},
      {head + ", \"processes\": {}}", "processes is not a list"},
      {head + ", \"processes\": [\"C:\\\\x.exe\"]}", "processes item 1 is not an object"},
      {head + ", \"processes\": [{\"path\": \"a\", \"pid\": \"1\"}]}", "fields of its kind"},
      {head + ", \"processes\": [{\"file\": \"a\"}]}", "has no path"},
      {head + ", \"processes\": [{\"path\": 1}]}", "path is not a text"},
      {head + ", \"files\": [{\"kind\": \"Proc\", \"path\": \"a\", \"md5\": \"\", \"size\": \"1\"}]}",
       "size is not a size"},
      {head + ", \"files\": [{\"kind\": \"Proc\", \"path\": \"a\", \"md5\": \"\", \"size\": -1}]}",
       "size is not a size"},
      {head + ", \"files\": [{\"kind\": \"Proc\", \"path\": \"a\", \"md5\": \"\", \"size\": 18446744073709551616}]}",
       "size is not a size"},
      {head + ", \"computer\": 1}", "computer is not a text"},
      {head + ", \"user\": null}", "user is not a text"},
      {head + ", \"elevated\": \"yes\"}", "elevated is not true or false"},
  };
  for (const auto& [json, says] : cases) {
    SnapshotReadResult read = ParseSnapshot(json);
    EXPECT_FALSE(read.snapshot) << json;
    EXPECT_NE(read.error.find(says), std::string::npos) << json << " -> " << read.error;
  }
  // Parts may be missing: such a snapshot holds only the others.
  SnapshotReadResult read = ParseSnapshot(head + "}");
  ASSERT_TRUE(read.snapshot) << read.error;
  EXPECT_FALSE(read.snapshot->Of(SnapshotKind::kProcesses));
}

TEST(SnapshotTest, DiffPrintsWhatWasAddedRemovedAndChangedByKind) {
  const Snapshot before = Before();
  const SnapshotDiff diff = DiffSnapshots(before, After());
  std::ostringstream text;
  WriteDiffText(diff, "C:\\Sentrel\\Snapshot.json", before, text);
  // Only kinds with changes get a block, and the total sums them: 1 added + 1 removed + 1 service
  // changed + 1 file changed = 4 changes; each changed line names only the fields that differ.
  EXPECT_EQ(text.str(),
            "Compared with the snapshot C:\\Sentrel\\Snapshot.json of 13.12.2026 on 03:00:00\n"
            "\n"
            "Startup values: 1 added, 1 removed\n"
            "  added    HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Dropper = "
            "C:\\Temp\\dropper.exe\n"
            "  removed  HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Old = "
            "C:\\Programs\\old.exe -q\n"
            "\n"
            "Services: 1 changed\n"
            "  changed  TraySvc: state Running -> Stopped, startType Automatic -> Manual\n"
            "\n"
            "Files: 1 changed\n"
            "  changed  Proc C:\\Programs\\tray.exe: md5 0cc175b9c0f1b6a831c399e269772661 -> "
            "92eb5ffee6ae2fec3ad71c777531578f, size 1 -> 2\n"
            "\n"
            "4 changes.\n");

  std::ostringstream json;
  WriteDiffJson(diff, "C:\\Sentrel\\Snapshot.json", before, json);
  // The JSON shows an unchanged kind as three empty lists, and gives a changed record as its old
  // and new objects, with the size as a number.
  EXPECT_NE(json.str().find("\"changed\": true"), std::string::npos);
  EXPECT_NE(json.str().find("\"processes\": {\"added\": [], \"removed\": [], \"changed\": []}"), std::string::npos)
      << json.str();
  EXPECT_NE(json.str().find("\"changed\": [{\"old\": {\"kind\": \"Proc\", \"path\": \"C:\\\\Programs\\\\tray.exe\", "
                            "\"md5\": \"0cc175b9c0f1b6a831c399e269772661\", \"size\": 1}, \"new\": "),
            std::string::npos)
      << json.str();
}

TEST(SnapshotTest, DiffOfEqualSnapshotsAndOfKindsOnlyOneHolds) {
  Snapshot before = Before();
  EXPECT_TRUE(DiffSnapshots(before, Before()).changes.empty());

  // Two items of one name are matched occurrence by occurrence: a third one is added.
  Snapshot after = Before();
  // before holds one such RegRun record and after two, so the extra one is reported as added.
  after.Of(SnapshotKind::kFiles)->push_back({{"RegRun", "", kEmptyMd5, "0"}});
  // Dropping the kind makes it held before but not read now.
  after.Of(SnapshotKind::kServices).reset();
  const SnapshotDiff diff = DiffSnapshots(before, after);
  ASSERT_EQ(diff.changes.size(), 1u);
  EXPECT_EQ(diff.changes[0].type, ChangeType::kAdded);
  EXPECT_EQ(diff.changes[0].kind, SnapshotKind::kFiles);
  // Exactly one kind is left out of the comparison.
  ASSERT_EQ(diff.notCompared.size(), 1u);
  EXPECT_EQ(diff.unreadable, std::vector<SnapshotKind>{SnapshotKind::kServices}) << "held before, not read now";
  // In the reverse direction the kind was never held, so it does not count as unreadable.
  EXPECT_TRUE(DiffSnapshots(after, before).unreadable.empty()) << "not held before";
  std::ostringstream unread;
  WriteDiffText(diff, "S.json", before, unread);
  EXPECT_NE(unread.str().find("\nServices: not compared, could not be read now\n"), std::string::npos) << unread.str();
  std::ostringstream text;
  WriteDiffText(DiffSnapshots(before, Before()), "S.json", before, text);
  EXPECT_NE(text.str().find("\nNothing changed.\n"), std::string::npos) << text.str();
}

// Whose snapshot it is: another computer or user is no machine to compare with; other rights
// are said; a snapshot that does not say is compared as before.
TEST(SnapshotTest, AnotherComputerOrUserIsRefusedAndOtherRightsAreSaid) {
  // Names are compared without regard to case; a refusal names the snapshot's value, then this
  // machine's, and ends with "; not compared"; a name or flag unknown now is compared as before.
  const struct {
    const char* name;
    std::optional<std::string> computer, user;
    std::optional<bool> elevated;
    std::string refusal;  // empty: compared
    bool rightsDiffer;
  } cases[] = {
      {"the same", "PC", "anna", true, "", false},
      {"letter case", "pc", "ANNA", true, "", false},
      {"another computer", "LAPTOP", "anna", true, "the snapshot is of the computer PC, this is LAPTOP", false},
      {"another user", "PC", "bert", true, "the snapshot is of the user anna, this is bert", false},
      {"without rights now", "PC", "anna", false, "", true},
      {"not known now", std::nullopt, std::nullopt, std::nullopt, "", false},
  };
  Snapshot before = Before();
  before.computer = "PC";
  before.user = "anna";
  before.elevated = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Snapshot now = Before();
    now.computer = c.computer;
    now.user = c.user;
    now.elevated = c.elevated;
    // The diff is computed even for refused cases, and rightsDiffer follows only the elevated
    // flag, as the other-computer and other-user cases show.
    const std::optional<std::string> refusal = ForeignSnapshotReason(before, now);
    EXPECT_EQ(refusal.value_or(""), c.refusal.empty() ? "" : c.refusal + "; not compared");
    const SnapshotDiff diff = DiffSnapshots(before, now);
    EXPECT_EQ(diff.rightsDiffer, c.rightsDiffer);
    std::ostringstream text;
    WriteDiffText(diff, "S.json", before, text);
    // In each case here, the text mentions administrator rights exactly when rightsDiffer is set.
    EXPECT_EQ(text.str().find("administrator rights") != std::string::npos, c.rightsDiffer) << text.str();
  }
}

}  // namespace
}  // namespace sentrel
