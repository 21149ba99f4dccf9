// The report manager as a person uses it: the list from its six sources with sizes and
// colours, the pop-up menu each selection offers, and every command on the rows it acts on.
#include "ui/report_manager.h"

#include "engine/app.h"
#include "platform/sim/sim_machine.h"
#include "report/snapshot.h"
#include "ui/controls.h"
#include "ui/pump_script.h"
#include "ui/service_list_view.h"
#include "ui/strict_prompter.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace sentrel {
namespace {

// Path of the Run key below the current user's root. RegBase.rgk, LoadReg and RunValues all use
// it, so the value rows and the deletions look at one key.
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The full key text with a trailing backslash, as the key column of every RegStartup row shows it;
// the expected rows compare against it character for character.
constexpr const char* kRunKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\";
constexpr const char* kProgramA = "C:\\P\\a.exe";
constexpr const char* kProgramC = "C:\\P\\c.exe";
constexpr const char* kService = "C:\\P\\svc.exe";

// One list row flattened to its caption and first three sub-items. The defaulted equality lets
// whole vectors of rows be compared in one EXPECT_EQ.
struct Row {
  std::string id;
  std::string fileName;
  std::string size;
  std::string key;
  friend bool operator==(const Row&, const Row&) = default;
};

// Lets gtest print a mismatched row as id|file|size|key instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << row.id << "|" << row.fileName << "|" << row.size << "|" << row.key;
}

// A machine with two running programs that a Run key starts, a running service, and the
// window over it; the timer of the forced delete ticks at every pump.
class World {
 public:
  // All members, form_ included, are built before this body runs. The files, registry values,
  // processes and service placed here therefore reach the form only through what it does later,
  // such as Show.
  World() : machine_(root_.Path()), app_(machine_, prompter_), pumps_(app_) {
    auto& files = machine_.Files();
    files.PutFile(files.ProgramFolder() + "RegBase.rgk", std::string("1\r\n1\r\n") + kRun + "\r\nuser\r\n");
    // Each body's length is the size column: this one is 30 bytes, giving "30" for a.exe and
    // c.exe. The service body below is 36 bytes.
    files.PutFile(kProgramA, "program a, more than ten bytes");
    files.PutFile(kProgramC, "program c, more than ten bytes");
    files.PutFile(kService, "service program, more than ten bytes");
    // Value b holds a command line with an argument and so names no file; value a names a.exe.
    // RunValues returns them as b, a, which every expected value list keeps.
    LoadReg(std::string("[HKEY_CURRENT_USER\\") + kRun +
            "]\n\"b\"=\"C:\\\\P\\\\b.exe -x\"\n\"a\"=\"C:\\\\P\\\\a.exe\"\n");
    // Process ids 10, 30 and 40 are the numbers the command cases expect in Terminated for a.exe,
    // c.exe and svc.exe.
    machine_.ProcessTable().Add({.id = 10, .executable = "a.exe", .fullPath = kProgramA});
    machine_.ProcessTable().Add({.id = 30, .executable = "c.exe", .fullPath = kProgramC});
    machine_.ProcessTable().Add({.id = 40, .executable = "svc.exe", .fullPath = kService});
    sim::SimService service;
    service.keyName = "demosvc";
    service.displayName = "Demo Service";
    service.config.binaryPath = kService;
    service.config.startType = ServiceStartType::Automatic;
    service.state = ServiceState::Running;
    machine_.ServiceTable().Add(service);
    // The form is handed serviceList_, so the Service rows come from this list as filled here,
    // after the service was added.
    FillServiceList(app_, serviceList_);
    // Ticking the retry timer on every pump lets the forced delete advance its elapsed count
    // without waiting in real time.
    pumps_.TickEachPump(form_.Get<Timer>("Timer1"));
  }

  // Prepends the .reg header so callers pass only sections and values. A parse failure is printed
  // with the loader's error text.
  void LoadReg(const std::string& body) {
    std::string error;
    ASSERT_TRUE(machine_.RegistryTree().LoadRegText("Windows Registry Editor Version 5.00\n\n" + body, &error))
        << error;
  }

  ListView& List() { return form_.Get<ListView>("List1"); }

  // The rows a test starts from, as the list would show them.
  void SetRows(const std::vector<Row>& rows) {
    List().Clear();
    for (const Row& row : rows) {
      ListItem item;
      item.caption = row.id;
      item.subItems = {row.fileName, row.size, row.key};
      List().AddItem(std::move(item));
    }
  }
  // Reads only the first three sub-items, so the New mark in the fourth is not part of a Row. It
  // throws if a row has fewer than three.
  std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (const ListItem& item : List().Items()) {
      rows.push_back({item.caption, item.subItems.at(0), item.subItems.at(1), item.subItems.at(2)});
    }
    return rows;
  }
  // Each box the prompter was asked for, in order, as "caption: text"; kQuestion and kError follow
  // this form.
  std::vector<std::string> Boxes() {
    std::vector<std::string> boxes;
    for (const MessageRequest& request : prompter_.Requests()) boxes.push_back(request.caption + ": " + request.text);
    return boxes;
  }
  // Returns an empty list when the Run key cannot be opened, rather than failing.
  std::vector<std::string> RunValues() {
    std::vector<std::string> names;
    auto key = machine_.GetRegistry().OpenKey(RegistryRoot::CurrentUser, kRun);
    if (key) {
      for (const auto& value : key->ValueNames()) names.push_back(value);
    }
    return names;
  }
  bool Exists(const std::string& path) { return machine_.Files().Attributes(path).has_value(); }
  // Reports "none" when the list has no pop-up menu at all.
  std::string PopupMenuName() { return List().GetPopupMenu() ? List().GetPopupMenu()->Name() : "none"; }
  std::vector<uint32_t> Terminated() { return machine_.ProcessTable().Terminated(); }

  sim::ScratchRoot root_;
  sim::SimMachine machine_;
  StrictPrompter prompter_;
  App app_;
  PumpScript pumps_;
  // A separate form owns ListView2, the list passed to form_ as its service list.
  Form serviceHolder_{"Holder", ""};
  ListView& serviceList_ = serviceHolder_.Add<ListView>("ListView2");
  TFormR form_{app_, &serviceList_, nullptr};
};

// Mixes World in so test bodies use its members directly; the command test builds its own World
// per case instead.
class ReportManagerTest : public testing::Test, public World {};

const Row kProcessRow{"Proc", kProgramA, "30", ""};
const Row kValueRow{"RegStartup", "C:\\P\\b.exe -x", "0", kRunKey};
// The service source gives the path in lower case and the 36-byte size of svc.exe.
const Row kServiceRow{"Service", "c:\\p\\svc.exe", "36", ""};
const Row kStartupRow{"Startup", kProgramC, "30", ""};

TEST_F(ReportManagerTest, TheListHoldsTheSixSourcesWithTheirSizes) {
  auto& files = machine_.Files();
  files.PutFile("C:\\P\\hook.dll", "");
  files.PutFile("C:\\Users\\user\\Start Menu\\Startup\\c.exe", "startup copy, more than ten bytes");
  files.PutFile("C:\\Windows\\System.ini", "[boot]\r\nshell=explorer.exe\r\n[386Enh]\r\ndevice=C:\\P\\a.exe\r\n");
  LoadReg(
      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows]\n"
      "\"AppInit_DLLs\"=\"C:\\\\P\\\\hook.dll\"\n\n"
      "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders]\n"
      "\"Startup\"=\"C:\\\\Users\\\\user\\\\Start Menu\\\\Startup\"\n");
  // This process's file does not exist, and the expected list has no row for it.
  machine_.ProcessTable().Add({.id = 50, .executable = "gone.exe", .fullPath = "C:\\P\\gone.exe"});

  // Showing the form runs the scan. Rows come grouped by source in the order below, and within
  // RegStartup in registry order, b before a.
  form_.Show();
  EXPECT_EQ(Rows(), (std::vector<Row>{
                        {"Proc", kProgramA, "30", ""},
                        {"Proc", kProgramC, "30", ""},
                        {"Proc", kService, "36", ""},
                        {"Clsid", "c:\\p\\hook.dll", "0", ""},
                        {"RegStartup", "C:\\P\\b.exe -x", "0", kRunKey},
                        {"RegStartup", kProgramA, "30", kRunKey},
                        {"Startup", "c:\\users\\user\\start menu\\startup\\c.exe", "33", ""},
                        kServiceRow,
                        {"System.ini", "c:\\p\\a.exe", "30", ""},
                    }));
}

// A checked row is yellow; a size of 0 is red for a file that is there (an empty one) and
// blue for a text that names no file (a command line with arguments).
TEST_F(ReportManagerTest, RowColours) {
  // An existing file of zero bytes, so its size is 0 for a file that is there.
  machine_.Files().PutFile("C:\\P\\empty.dll", "");
  SetRows({kProcessRow, kValueRow, {"Clsid", "C:\\P\\empty.dll", "0", ""}});
  // Row 0 is the checked one: yellow background, and no text colour because its size is 30.
  List().SetItemChecked(0, true);
  struct Case {
    int row;
    std::optional<Color> text;
    std::optional<Color> background;
  };
  for (const Case& c :
       {Case{0, std::nullopt, kColorYellow}, Case{1, kColorBlue, std::nullopt}, Case{2, kColorRed, std::nullopt}}) {
    const ItemColors colors = List().ColorsOf(c.row);
    EXPECT_EQ(colors.text, c.text) << c.row;
    EXPECT_EQ(colors.background, c.background) << c.row;
  }
}

// Rows whose item the last report's snapshot does not hold are marked New and drawn green;
// without a snapshot, or for a kind the snapshot lacks, nothing is marked.
TEST_F(ReportManagerTest, RowsNewSinceTheLastReportAreMarkedWithALegend) {
  // Joins each caption with the fourth sub-item, where the New mark is written.
  auto marks = [this] {
    std::vector<std::string> marked;
    for (const ListItem& item : List().Items()) marked.push_back(item.caption + " " + item.subItems.at(3));
    return marked;
  };
  form_.Show();
  EXPECT_EQ(marks(), (std::vector<std::string>{"Proc ", "Proc ", "Proc ", "RegStartup ", "RegStartup ", "Service "}));

  Snapshot snapshot;
  snapshot.created = "5/1/2024 8:00:00 AM";
  // The svc entry differs from the row in case only and still matches, while c.exe is missing, so
  // only row 1 of the Proc rows becomes New.
  snapshot.Of(SnapshotKind::kProcesses) = {{{kProgramA}}, {{"c:\\p\\SVC.exe"}}};
  // b is stored as "C:\P\b.exe" without its argument, so the row with "C:\P\b.exe -x" (row 3)
  // counts as new, while a matches exactly.
  snapshot.Of(SnapshotKind::kStartupValues) = {{{kRunKey, "a", kProgramA}}, {{kRunKey, "b", "C:\\P\\b.exe"}}};
  snapshot.Of(SnapshotKind::kFiles) = {{{"Service", kService, "d41d8cd98f00b204e9800998ecf8427e", "0"}}};
  FileSystem& files = machine_.GetFileSystem();
  ASSERT_EQ(WriteSnapshotFile(files, files.ProgramFolder() + "Snapshot.json", snapshot), SnapshotWriteStatus::kWritten);
  // The click rebuilds the list, this time reading the snapshot file written just before.
  form_.xpButton1Click();
  EXPECT_EQ(marks(),
            (std::vector<std::string>{"Proc ", "Proc New", "Proc ", "RegStartup New", "RegStartup ", "Service "}));
  const ItemColors fresh = List().ColorsOf(1);
  ASSERT_TRUE(fresh.background.has_value());
  EXPECT_NE(*fresh.background, kColorYellow);
  EXPECT_EQ(List().ColorsOf(0).background, std::nullopt);
  EXPECT_EQ(List().ColorsOf(3).text, kColorBlue) << "the size colour stays on a new row";
  List().SetItemChecked(1, true);
  EXPECT_EQ(List().ColorsOf(1).background, kColorYellow) << "a check shows over the mark";

  // With the process kind removed and the other kinds kept, Proc rows lose their mark.
  snapshot.Of(SnapshotKind::kProcesses).reset();
  ASSERT_EQ(WriteSnapshotFile(files, files.ProgramFolder() + "Snapshot.json", snapshot), SnapshotWriteStatus::kWritten);
  form_.xpButton1Click();
  EXPECT_EQ(marks()[1], "Proc ");
}

TEST_F(ReportManagerTest, ThePopupMenuFollowsTheSelectionAndTheCheckedRows) {
  form_.Show();
  // Rows 0 to 4 are a.exe, c.exe, the b value, the service and the startup copy, all indices below
  // refer to this order.
  SetRows({kProcessRow, {"Proc", kProgramC, "30", ""}, kValueRow, kServiceRow, kStartupRow});
  struct SelectCase {
    int row;
    const char* menu;
  };
  for (const SelectCase& c :
       {SelectCase{0, "Pop2"}, SelectCase{2, "Pop3"}, SelectCase{3, "Pop4"}, SelectCase{4, "Pop1"}}) {
    List().ClickItem(c.row);
    EXPECT_EQ(PopupMenuName(), c.menu) << c.row;
    EXPECT_EQ(form_.SelectedPath(), List().Item(c.row).subItems[0]);
  }
  struct CheckCase {
    std::vector<int> checked;
    const char* menu;
  };
  // Checked rows of one kind keep that kind's menu, mixed kinds or none give Pop1. A single
  // checked service also gives Pop1, unlike a selected one.
  const CheckCase checks[] = {{{0, 1}, "Pop2"}, {{2}, "Pop3"}, {{0, 2}, "Pop1"}, {{}, "Pop1"}, {{3}, "Pop1"}};
  for (const CheckCase& c : checks) {
    // Setting checks directly clears them without any click, so each case starts with no check
    // events.
    for (int row = 0; row < List().Count(); ++row) List().SetItemChecked(row, false);
    // Selecting the Proc row first would give Pop2, so each expected menu shows that the check
    // clicks decide it.
    List().ClickItem(0);
    for (int row : c.checked) List().ClickCheck(row);
    // Checking and unchecking a row the case does not name leaves the choice to the named ones.
    List().ClickCheck(4);
    List().ClickCheck(4);
    EXPECT_EQ(PopupMenuName(), c.menu) << testing::PrintToString(c.checked);
  }
}

// One enumerator per form handler. RunCommand maps each to the click it stands for.
enum class Command {
  kDeleteSelected,
  kTerminateProcesses,
  kDeleteProcesses,
  kDeleteValues,
  kDeleteFiles,
  kTerminateService,
  kDeleteFile
};

struct CommandCase {
  const char* name;
  std::vector<int> checked;
  // The row clicked before the command, after the checks are set.
  int selected;  // -1: none
  Command command;
  // Queued on the prompter before the command runs, one per question it asks.
  std::vector<MessageAnswer> answers;
  // What happened.
  std::vector<uint32_t> terminated;
  std::vector<std::string> rowsLeft;  // file names
  std::vector<std::string> boxes;
  std::vector<std::string> runValuesLeft;
  std::vector<std::string> filesLeft;  // of a.exe and c.exe
};

// Caption prefixes as Boxes joins them to the text.
const std::string kQuestion = "Question: ";
const std::string kError = "Error: ";

// Each case runs on rows 0 to 3: a.exe process, b value, service, c.exe startup. In the first
// case, checking rows 0 and 3 and answering Yes ends processes 10 and 30, deletes both files,
// removes value a, and leaves the b and service rows. The last case shows that delete file acts on
// the selected row 0 and ignores the checked row 1, so b stays.
const CommandCase kCommandCases[] = {
    {"delete selected removes the checked files, their programs and values",
     {0, 3},
     -1,
     Command::kDeleteSelected,
     {MessageAnswer::kYes},
     {10, 30},
     {"C:\\P\\b.exe -x", "c:\\p\\svc.exe"},
     {kQuestion + "Do you want to delete selected items?"},
     {"b"},
     {}},
    {"delete selected answered No touches nothing",
     {0},
     -1,
     Command::kDeleteSelected,
     {MessageAnswer::kNo},
     {},
     {kProgramA, "C:\\P\\b.exe -x", "c:\\p\\svc.exe", kProgramC},
     {kQuestion + "Do you want to delete selected items?"},
     {"b", "a"},
     {kProgramA, kProgramC}},
    {"delete selected with nothing checked touches nothing, also not the selected row",
     {},
     0,
     Command::kDeleteSelected,
     {MessageAnswer::kYes},
     {},
     {kProgramA, "C:\\P\\b.exe -x", "c:\\p\\svc.exe", kProgramC},
     {kQuestion + "Do you want to delete selected items?"},
     {"b", "a"},
     {kProgramA, kProgramC}},
    {"terminate acts on the checked rows and removes them",
     {0},
     3,
     Command::kTerminateProcesses,
     {},
     {10},
     {"C:\\P\\b.exe -x", "c:\\p\\svc.exe", kProgramC},
     {},
     {"b", "a"},
     {kProgramA, kProgramC}},
    {"terminate with nothing checked acts on the selected row only",
     {},
     3,
     Command::kTerminateProcesses,
     {},
     {30},
     {kProgramA, "C:\\P\\b.exe -x", "c:\\p\\svc.exe"},
     {},
     {"b", "a"},
     {kProgramA, kProgramC}},
    {"delete processes with nothing checked deletes the selected row's file, values kept",
     {},
     0,
     Command::kDeleteProcesses,
     {MessageAnswer::kYes},
     {10},
     {"C:\\P\\b.exe -x", "c:\\p\\svc.exe", kProgramC},
     {kQuestion + "Do you want to delete selected proceses?"},
     {"b", "a"},
     {kProgramC}},
    {"delete files of checked rows asks its own question",
     {3},
     -1,
     Command::kDeleteFiles,
     {MessageAnswer::kYes},
     {30},
     {kProgramA, "C:\\P\\b.exe -x", "c:\\p\\svc.exe"},
     {kQuestion + "Do you want to delete selected files?"},
     {"b", "a"},
     {kProgramA}},
    {"delete values removes every value that names the row's data, without asking",
     {1},
     -1,
     Command::kDeleteValues,
     {},
     {},
     {kProgramA, "c:\\p\\svc.exe", kProgramC},
     {},
     {"a"},
     {kProgramA, kProgramC}},
    {"delete values with nothing checked takes the selected row",
     {},
     0,
     Command::kDeleteValues,
     {},
     {},
     {"C:\\P\\b.exe -x", "c:\\p\\svc.exe", kProgramC},
     {},
     {"b"},
     {kProgramA, kProgramC}},
    {"terminate service ends its program and stops it; the row stays",
     {},
     2,
     Command::kTerminateService,
     {},
     {40},
     {kProgramA, "C:\\P\\b.exe -x", "c:\\p\\svc.exe", kProgramC},
     {},
     {"b", "a"},
     {kProgramA, kProgramC}},
    {"delete file deletes the selected file and its values",
     {1},
     0,
     Command::kDeleteFile,
     {MessageAnswer::kYes},
     {10},
     {"C:\\P\\b.exe -x", "c:\\p\\svc.exe", kProgramC},
     {kQuestion + "Do you want to delete selected file?"},
     {"b"},
     {kProgramC}},
};

// There is no default, so every enumerator must have its own case to be run.
void RunCommand(TFormR& form, Command command) {
  switch (command) {
    case Command::kDeleteSelected:
      return form.xpButton2Click();
    case Command::kTerminateProcesses:
      return form.Terminateprocess1Click();
    case Command::kDeleteProcesses:
      return form.Deleteprocess1Click();
    case Command::kDeleteValues:
      return form.MenuItem1Click();
    case Command::kDeleteFiles:
      return form.MenuItem2Click();
    case Command::kTerminateService:
      return form.MenuItem4Click();
    case Command::kDeleteFile:
      return form.MenuItem5Click();
  }
}

TEST(ReportManagerCommandTest, EveryCommandOnItsRows) {
  for (const CommandCase& c : kCommandCases) {
    SCOPED_TRACE(c.name);
    // A fresh World per case, since each command deletes files, values, processes and rows that
    // the next case must find again.
    World world;
    world.form_.Show();
    world.SetRows({kProcessRow, kValueRow, kServiceRow, kStartupRow});
    for (int row : c.checked) world.List().SetItemChecked(row, true);
    if (c.selected >= 0) world.List().ClickItem(c.selected);
    for (MessageAnswer answer : c.answers) world.prompter_.Answer(answer);

    RunCommand(world.form_, c.command);

    EXPECT_EQ(world.Terminated(), c.terminated);
    std::vector<std::string> rowsLeft;
    for (const Row& row : world.Rows()) rowsLeft.push_back(row.fileName);
    EXPECT_EQ(rowsLeft, c.rowsLeft);
    EXPECT_EQ(world.Boxes(), c.boxes);
    EXPECT_EQ(world.RunValues(), c.runValuesLeft);
    std::vector<std::string> filesLeft;
    // Only a.exe and c.exe are checked on disk; svc.exe is left out of filesLeft.
    for (const char* path : {kProgramA, kProgramC}) {
      if (world.Exists(path)) filesLeft.push_back(path);
    }
    EXPECT_EQ(filesLeft, c.filesLeft);
  }
}

// Empty data names no file and deletes nothing: its row stays, checked or selected.
TEST_F(ReportManagerTest, DeleteValuesLeavesARowWithEmptyDataAndItsValue) {
  // Adds a value with empty data after a and b, so RunValues lists it third.
  LoadReg(std::string("[HKEY_CURRENT_USER\\") + kRun + "]\n\"empty\"=\"\"\n");
  form_.Show();
  const Row empty{"RegStartup", "", "0", kRunKey};
  for (bool checked : {false, true}) {
    SCOPED_TRACE(checked ? "checked" : "selected");
    // The rows are set again on each pass, so the checked pass does not start from what the
    // selected pass left.
    SetRows({empty, kValueRow});
    List().ClickItem(0);
    if (checked) List().SetItemChecked(0, true);
    form_.MenuItem1Click();
    ASSERT_FALSE(Rows().empty());
    EXPECT_EQ(Rows()[0], empty);
    EXPECT_EQ(RunValues(), (std::vector<std::string>{"b", "a", "empty"}));
  }
}

TEST_F(ReportManagerTest, TerminateServiceStopsTheServiceOfThePath) {
  form_.Show();
  SetRows({kServiceRow});
  List().ClickItem(0);
  form_.MenuItem4Click();
  EXPECT_EQ(machine_.GetServices().QueryState("demosvc"), ServiceState::Stopped);
  EXPECT_EQ(Terminated(), (std::vector<uint32_t>{40}));
}

// A file that stays locked is tried until the elapsed count passes its bound, then named
// in a box. After the next checked row goes, the pass starts again from the top, so the
// locked file is tried again and named a second time.
TEST_F(ReportManagerTest, ALockedFileIsRetriedWithinTheBoundAndReportedEachPass) {
  auto& files = machine_.Files();
  // The body is 21 bytes, the size given in the row below.
  files.PutFile("C:\\P\\locked.exe", "a locked program body");
  files.LockFile("C:\\P\\locked.exe");
  SetRows({{"Clsid", "C:\\P\\locked.exe", "21", ""}, kStartupRow});
  List().SetItemChecked(0, true);
  List().SetItemChecked(1, true);
  // One Yes for the one question; the two error boxes that follow need no answer.
  prompter_.Answer(MessageAnswer::kYes);

  form_.xpButton2Click();

  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Question: Do you want to delete selected items?",
                                               "Error: Cannot delete file C:\\P\\locked.exe.",
                                               "Error: Cannot delete file C:\\P\\locked.exe."}));
  EXPECT_EQ(Rows(), (std::vector<Row>{{"Clsid", "C:\\P\\locked.exe", "21", ""}}));
  // The retries stop once elapsed passes 4, and the upper limit shows they stop within a small
  // step past it.
  EXPECT_GT(form_.elapsed, 4.0);
  EXPECT_LT(form_.elapsed, 4.05) << "given up just past the bound";
  // The timer is stopped after giving up, so no more ticks run the pass again.
  EXPECT_FALSE(form_.Get<Timer>("Timer1").Running());
  // The second checked row still goes, though the first could not.
  EXPECT_FALSE(Exists(kProgramC));
}

}  // namespace
}  // namespace sentrel
