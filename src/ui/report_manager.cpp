/*
 * Builds the report manager (TFormR): a checked list of report rows, each holding an id caption
 * and file-name, size, key and new-since-report sub-items. Three buttons and four pop-up menus end
 * processes, stop services and delete files or startup values. DisplayFullLogFile fills the list
 * and marks rows that are absent from the snapshot beside the report log. Selecting a row or
 * changing a check mark swaps the list's pop-up menu. Each destructive command first opens a
 * SessionScope, which sets session_ for the command's length, and Guarded turns a thrown
 * std::exception into an error box.
 */
#include "ui/report_manager.h"

#include "core/prompter.h"
#include "core/text.h"
#include "engine/app.h"
#include "paths/file_info.h"
#include "remedy/fix_timer.h"
#include "report/full_report.h"
#include "report/report_manager_rows.h"
#include "report/snapshot.h"
#include "sysinfo/process_list.h"
#include "sysinfo/startup_entries.h"
#include "ui/button_designs.h"
#include "ui/controls.h"
#include "ui/fixed_texts.h"
#include "ui/service_list_view.h"

#include <exception>
#include <functional>
#include <string_view>
#include <vector>

namespace sentrel {
namespace {

// Sub-items of a row.
constexpr int kFileNameColumn = 0;
// These are indices into ListItem::subItems, not list columns. The id is the item's caption, so
// sub-item 1 is the list's third column (file size).
constexpr int kSizeColumn = 1;
constexpr int kKeyColumn = 2;
constexpr int kNewColumn = 3;

// The background of a row new since the last report: light, so the red and blue texts of
// the rows sized 0 stay readable on it.
constexpr Color kColorNewRow = 0xC8F0C8;

// The forced delete's retries counted by the window's own 10 ms timer, which ticks while window
// messages run.
class WindowTimer : public FixTimer {
 public:
  // Keeps references to the form's Timer1 and its elapsed counter, which Timer1Timer raises by
  // 0.01 each tick, so Seconds reads seconds without converting.
  WindowTimer(Timer& timer, double& elapsed) : timer_(timer), elapsed_(elapsed) {}
  // Zeroes only the shared counter and leaves the timer running or stopped as it was.
  void Reset() override { elapsed_ = 0; }
  void Start() override { timer_.Start(); }
  void Stop() override { timer_.Stop(); }
  double Seconds() const override { return elapsed_; }

 private:
  Timer& timer_;
  double& elapsed_;
};

}  // namespace

TFormR::TFormR(App& app, ListView* serviceList, Form* logOptimizer)
    : Form("TFormR", app.Message(MessageId::kReportManagerTitle),
           {.clientWidth = 700, .clientHeight = 380, .position = FormPosition::kScreenCenter, .maximizeBox = false}),
      app_(app),
      serviceList_(serviceList),
      logOptimizer_(logOptimizer) {
  // Every caption is taken from the message table at construction, and ApplyTexts replaces them on
  // each showing.
  auto& list = Add<ListView>("List1", ListViewOptions{.checkBoxes = true, .rowSelect = true, .hotTrack = true});
  list.AddColumn(Text(MessageId::kReportColumnId), 80);
  list.AddColumn(Text(MessageId::kReportColumnFileName), 400);
  list.AddColumn(Text(MessageId::kReportColumnFileSize), 70);
  list.AddColumn(Text(MessageId::kReportColumnKey), 400);
  list.AddColumn(Text(MessageId::kReportColumnSinceReport), 80);
  list.SetBounds({0, 0, 700, 340});
  list.onSelectItem = [this](int index, bool selected) { List1SelectItem(index, selected); };
  // The checked rows choose the menu when a check mark changes; a click that selects a row
  // chooses it by that row. (A click on a row also running the checked rows' choice would
  // take the row's own menu away whenever nothing is checked.)
  list.onItemCheck = [this](int) { List1Click(); };
  // Colours are decided in order, and later steps win. A new row gets the light background, and a
  // checked row gets yellow over it. A row whose size reads exactly "0" gets red text if its file
  // is present and blue text if not. For example, a checked new row of size 0 whose file is gone
  // shows yellow with blue text.
  list.onItemColors = [this](int index) {
    const ListItem& row = List().Item(index);
    ItemColors colors;
    // The size checks keep rows with fewer sub-items from being indexed past their end.
    if (row.subItems.size() > kNewColumn && row.subItems[kNewColumn] == Text(MessageId::kReportNewRowMark)) {
      colors.background = kColorNewRow;
    }
    if (row.checked) colors.background = kColorYellow;
    if (row.subItems.size() > kSizeColumn && row.subItems[kSizeColumn] == "0") {
      colors.text =
          IsFilePresent(app_.GetPlatform().GetFileSystem(), row.subItems[kFileNameColumn]) ? kColorRed : kColorBlue;
    }
    return colors;
  };
  AddButtons(
      *this, nullptr,
      {{"xpButton1", Text(MessageId::kReportRefreshButton).c_str(), {8, 348, 120, 25}, [this] { xpButton1Click(); }},
       {"xpButton2",
        Text(MessageId::kReportDeleteSelectedButton).c_str(),
        {136, 348, 120, 25},
        [this] { xpButton2Click(); }},
       {"xpButton3", Text(MessageId::kReportSaveLogButton).c_str(), {544, 348, 148, 25}, [this] {
          xpButton3Click();
        }}});

  // One menu per row kind: Pop1 for files, Pop2 for processes, Pop3 for registry startup values
  // and Pop4 for services.
  auto& pop1 = Add<PopupMenu>("Pop1");
  // Runs the same command as the Delete selected button.
  Add<MenuItem>(pop1, "Deletefiles1", Text(MessageId::kReportDeleteFilesItem)).onClick = [this] { xpButton2Click(); };
  auto& pop2 = Add<PopupMenu>("Pop2");
  Add<MenuItem>(pop2, "Terminateprocess1", Text(MessageId::kReportTerminateProcessesItem)).onClick = [this] {
    Terminateprocess1Click();
  };
  Add<MenuItem>(pop2, "Deleteprocess1", Text(MessageId::kReportDeleteProcessesItem)).onClick = [this] {
    Deleteprocess1Click();
  };
  auto& pop3 = Add<PopupMenu>("Pop3");
  Add<MenuItem>(pop3, "MenuItem1", Text(MessageId::kReportDeleteValuesItem)).onClick = [this] { MenuItem1Click(); };
  Add<MenuItem>(pop3, "MenuItem2", Text(MessageId::kReportDeleteFilesItem)).onClick = [this] { MenuItem2Click(); };
  auto& pop4 = Add<PopupMenu>("Pop4");
  Add<MenuItem>(pop4, "MenuItem4", Text(MessageId::kReportTerminateServiceItem)).onClick = [this] { MenuItem4Click(); };
  Add<MenuItem>(pop4, "MenuItem5", Text(MessageId::kReportDeleteFileItem)).onClick = [this] { MenuItem5Click(); };
  list.SetPopupMenu(&pop1);

  // Each tick adds 0.01 to elapsed, so elapsed counts seconds at this interval while the timer
  // runs.
  Add<Timer>("Timer1", 10).onTimer = [this] { Timer1Timer(); };
  // Created last, so a language file's captions for the controls before it keep their places.
  Add<Label>("LegendLabel", Text(MessageId::kReportNewRowsLegend)).SetBounds({264, 346, 272, 30});
  onShow = [this] { FormShow(); };
}

ListView& TFormR::List() { return Get<ListView>("List1"); }

// Returns a reference into the message table, not a copy.
const std::string& TFormR::Text(MessageId id) const { return app_.Message(id); }

// Builds the error text as the table's prefix, then the path, then its ending part.
std::string TFormR::CannotDeleteFileText(const std::string& path) const {
  return Text(MessageId::kReportCannotDeleteFile) + path + Text(MessageId::kReportCannotDeleteFileEnd);
}

// The window is made before a language file is applied, and a language may be chosen while
// it lives: its captions are taken from the message table each time it is shown.
void TFormR::ApplyTexts() {
  SetCaption(Text(MessageId::kReportManagerTitle));
  ListView& list = List();
  // These are list column indices 0 to 4, which include the id column, unlike the sub-item
  // constants above.
  const MessageId columns[] = {MessageId::kReportColumnId, MessageId::kReportColumnFileName,
                               MessageId::kReportColumnFileSize, MessageId::kReportColumnKey,
                               MessageId::kReportColumnSinceReport};
  for (int index = 0; index < static_cast<int>(std::size(columns)); ++index)
    list.SetColumnCaption(index, Text(columns[index]));
  Get<Button>("xpButton1").SetCaption(Text(MessageId::kReportRefreshButton));
  Get<Button>("xpButton2").SetCaption(Text(MessageId::kReportDeleteSelectedButton));
  Get<Button>("xpButton3").SetCaption(Text(MessageId::kReportSaveLogButton));
  Get<MenuItem>("Deletefiles1").SetCaption(Text(MessageId::kReportDeleteFilesItem));
  Get<MenuItem>("Terminateprocess1").SetCaption(Text(MessageId::kReportTerminateProcessesItem));
  Get<MenuItem>("Deleteprocess1").SetCaption(Text(MessageId::kReportDeleteProcessesItem));
  Get<MenuItem>("MenuItem1").SetCaption(Text(MessageId::kReportDeleteValuesItem));
  Get<MenuItem>("MenuItem2").SetCaption(Text(MessageId::kReportDeleteFilesItem));
  Get<MenuItem>("MenuItem4").SetCaption(Text(MessageId::kReportTerminateServiceItem));
  Get<MenuItem>("MenuItem5").SetCaption(Text(MessageId::kReportDeleteFileItem));
  Get<Label>("LegendLabel").SetCaption(Text(MessageId::kReportNewRowsLegend));
}

// Texts come first, then the list is rebuilt, so each showing reads the rows afresh and drops
// earlier check marks.
void TFormR::FormShow() {
  ApplyTexts();
  DisplayFullLogFile();
}
void TFormR::xpButton1Click() { DisplayFullLogFile(); }

void TFormR::xpButton3Click() {
  if (logOptimizer_ != nullptr) logOptimizer_->Show();
}

void TFormR::Timer1Timer() { elapsed += 0.01; }

void TFormR::DisplayFullLogFile() {
  ListView& list = List();
  // Clearing the list leaves selectedPath_ holding the last selected row's path.
  list.Clear();
  std::vector<ReportManagerRow> rows = CollectReportManagerRows(app_);
  // The snapshot the last full report left beside its log; a missing or unreadable one
  // marks nothing.
  FileSystem& files = app_.GetPlatform().GetFileSystem();
  const SnapshotReadResult last = ReadSnapshotFile(files, SnapshotPathBeside(ReportLogPath(files)));
  // Sets newSinceSnapshot on the rows the snapshot does not hold. Without a readable snapshot
  // every row stays unmarked.
  if (last.snapshot) MarkRowsNewSince(*last.snapshot, rows);
  for (ReportManagerRow& row : rows) {
    ListItem item;
    item.caption = std::move(row.id);
    item.subItems = {std::move(row.fileName), std::move(row.size), std::move(row.key),
                     row.newSinceSnapshot ? Text(MessageId::kReportNewRowMark) : std::string()};
    list.AddItem(std::move(item));
  }
}

void TFormR::List1SelectItem(int index, bool selected) {
  // Only a row that becomes selected and lies in range acts. Its file name becomes selectedPath_,
  // which the single-row commands use.
  if (!selected || index < 0 || index >= List().Count()) return;
  const ListItem& row = List().Item(index);
  selectedPath_ = row.subItems.empty() ? std::string() : row.subItems[kFileNameColumn];
  // An id that matches none of the three kinds keeps Pop1.
  const char* menu = "Pop1";
  if (row.caption == report_row::kProcess) menu = "Pop2";
  if (row.caption == report_row::kRegistryStartup) menu = "Pop3";
  if (row.caption == report_row::kService) menu = "Pop4";
  List().SetPopupMenu(&Get<PopupMenu>(menu));
}

// Pop2 is chosen only when at least one row is checked and every checked row is a process, and
// Pop3 likewise for registry startup values; otherwise Pop1. Pop4 is never chosen here. For
// example, one process and one file checked gives Pop1.
void TFormR::List1Click() {
  bool any = false;
  bool allProcesses = true;
  bool allValues = true;
  for (int index : List().CheckedIndices()) {
    // Window messages run between rows and may remove some. An index past the current count ends
    // the scan, and the rows seen so far still decide.
    app_.PumpMessages();
    if (index >= List().Count()) break;
    any = true;
    const std::string& id = List().Item(index).caption;
    allProcesses = allProcesses && id == report_row::kProcess;
    allValues = allValues && id == report_row::kRegistryStartup;
  }
  const char* menu = "Pop1";
  if (any && allProcesses) menu = "Pop2";
  if (any && allValues) menu = "Pop3";
  List().SetPopupMenu(&Get<PopupMenu>(menu));
}

bool TFormR::Ask(const std::string& question) {
  return app_.GetPrompter().Show({.text = question,
                                  .caption = Text(MessageId::kReportQuestionCaption),
                                  .icon = MessageIcon::kQuestion,
                                  .buttons = MessageButtons::kYesNo}) == MessageAnswer::kYes;
}

void TFormR::ShowError(const std::string& text) {
  app_.GetPrompter().Show({.text = text, .caption = Text(MessageId::kReportErrorCaption), .icon = MessageIcon::kError});
}

// Only std::exception is caught. Timer1 is stopped so a failed forced delete leaves no retry count
// running; other exceptions pass through.
void TFormR::Guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception&) {
    Get<Timer>("Timer1").Stop();
    ShowError(Text(MessageId::kReportFailure));
  }
}

bool TFormR::Exists(const std::string& path) { return app_.GetPlatform().GetFileSystem().Attributes(path).has_value(); }

std::string TFormR::FileNameOf(int row) {
  const ListItem& item = List().Item(row);
  return item.subItems.empty() ? std::string() : item.subItems[kFileNameColumn];
}

// One journal entry per command: what it deletes can be put back with the undo of a fix.
TFormR::SessionScope::SessionScope(TFormR& form)
    : form_(form), session_(RemovalSession::Begin(form.app_.GetPlatform(), "Report manager")) {
  // When no session can begin, a box says the state lock is held, and form_.session_ is left
  // unset.
  if (!session_) {
    form_.app_.GetPrompter().Show({.text = form_.app_.Message(MessageId::kStateLockHeld),
                                   .caption = form_.Text(MessageId::kReportErrorCaption),
                                   .icon = MessageIcon::kWarning});
    return;
  }
  // The scope owns the session, so form_.session_ is valid only while this scope lives.
  form_.session_ = session_.get();
}

TFormR::SessionScope::~SessionScope() {
  // Clears the pointer only when this scope set it.
  if (session_) form_.session_ = nullptr;
}

// The timer counts only while window messages run, which every pass lets.
bool TFormR::ForcedDelete(const std::string& path, ValueStep values) {
  // Outside a session nothing is deleted and the result is false, which the callers report as a
  // file that cannot be deleted.
  if (session_ == nullptr) return false;
  WindowTimer timer(Get<Timer>("Timer1"), elapsed);
  return session_->ForcedDelete(path, {.pump = [this] { app_.PumpMessages(); },
                                       .timer = &timer,
                                       .stopService =
                                           [this](const std::string& file) {
                                             // A null service list only skips stopping the
                                             // service; the delete still goes on.
                                             if (serviceList_ != nullptr) StopServiceOfImage(app_, *serviceList_, file);
                                           },
                                       .values = values});
}

// A row that goes moves the rows below it up, so the pass starts again from the top; a
// row that stays is passed, and met again on the next pass from the top.
void TFormR::DeleteCheckedRows(ValueStep values) {
  // For example, with rows A checked and stuck, B checked and deletable, and C: A fails with an
  // error, B goes, and the pass restarts at 0. A fails again with a second error, and then C ends
  // it.
  ListView& list = List();
  int row = 0;
  while (row < list.Count()) {
    if (!list.Item(row).checked) {
      ++row;
      continue;
    }
    const std::string path = FileNameOf(row);
    if (ForcedDelete(path, values)) {
      list.RemoveItem(row);
      row = 0;
      continue;
    }
    ShowError(CannotDeleteFileText(path));
    ++row;
  }
}

// Removes by the current selection, not by selectedPath_. With nothing selected, no row goes.
void TFormR::RemoveSelectedRow() {
  const int selected = List().SelectedIndex();
  if (selected >= 0) List().RemoveItem(selected);
}

void TFormR::xpButton2Click() {
  Guarded([this] { DeleteSelected(); });
}

void TFormR::DeleteSelected() {
  if (!Ask(Text(MessageId::kReportDeleteItemsQuestion))) return;
  SessionScope session(*this);
  if (!session) return;
  // The button passes kAfterFirstAttempt as the values step, while the menu deletes of checked
  // rows pass kNone.
  DeleteCheckedRows(ValueStep::kAfterFirstAttempt);
}

void TFormR::Terminateprocess1Click() { TerminateProcesses(); }

// Unlike the delete commands, this asks no question and is not run through Guarded.
void TFormR::TerminateProcesses() {
  SessionScope session(*this);
  if (!session) return;
  ListView& list = List();
  const std::vector<int> checked = list.CheckedIndices();
  // With no check marks it acts on selectedPath_ and on whichever row is selected now.
  if (checked.empty()) {
    session_->EndProgramsOf(selectedPath_);
    RemoveSelectedRow();
    return;
  }
  // Works back to front so a removal leaves the smaller indices in place. For example, when the
  // indices come ascending as {1, 4}, row 4 goes first, then row 1.
  for (auto index = checked.rbegin(); index != checked.rend(); ++index) {
    session_->EndProgramsOf(FileNameOf(*index));
    list.RemoveItem(*index);
  }
}

void TFormR::Deleteprocess1Click() {
  Guarded([this] { DeleteCheckedOrSelected(MessageId::kReportDeleteProcessesQuestion); });
}

void TFormR::MenuItem2Click() {
  Guarded([this] { DeleteCheckedOrSelected(MessageId::kReportDeleteFilesQuestion); });
}

void TFormR::DeleteCheckedOrSelected(MessageId question) {
  if (!Ask(Text(question))) return;
  SessionScope session(*this);
  if (!session) return;
  // Check marks take precedence over the selection, and the selected row is then ignored.
  if (!List().CheckedIndices().empty()) {
    DeleteCheckedRows(ValueStep::kNone);
    return;
  }
  const int selected = List().SelectedIndex();
  // With neither check marks nor a selection, the question was asked but nothing is done.
  if (selected < 0) return;
  const std::string path = FileNameOf(selected);
  if (!ForcedDelete(path, ValueStep::kNone)) {
    ShowError(CannotDeleteFileText(path));
    return;
  }
  List().RemoveItem(selected);
}

void TFormR::MenuItem1Click() { DeleteValues(); }

void TFormR::DeleteValues() {
  SessionScope session(*this);
  if (!session) return;
  ListView& list = List();
  const std::vector<int> checked = list.CheckedIndices();
  // Empty data names no file, so nothing is deleted for it: its row stays, rather than
  // telling the person a value went that is still there.
  if (checked.empty()) {
    // An empty selectedPath_ ends the command with the row kept.
    if (selectedPath_.empty()) return;
    session_->DeleteStartupValuesForFile(selectedPath_);
    RemoveSelectedRow();
    return;
  }
  for (auto index = checked.rbegin(); index != checked.rend(); ++index) {
    const std::string data = FileNameOf(*index);
    // A row with an empty file name is skipped and stays in the list.
    if (data.empty()) continue;
    session_->DeleteStartupValuesForFile(data);
    list.RemoveItem(*index);
  }
}

void TFormR::MenuItem4Click() {
  Guarded([this] { TerminateService(); });
}

void TFormR::TerminateService() {
  SessionScope session(*this);
  if (!session) return;
  // Acts only on selectedPath_, and check marks are ignored. No row is removed afterwards.
  session_->TerminateService(selectedPath_, [this](const std::string& file) {
    if (serviceList_ != nullptr) StopServiceOfImage(app_, *serviceList_, file);
  });
}

void TFormR::MenuItem5Click() {
  Guarded([this] { DeleteFileCommand(); });
}

void TFormR::DeleteFileCommand() {
  if (!Ask(Text(MessageId::kReportDeleteFileQuestion))) return;
  SessionScope session(*this);
  if (!session) return;
  // This single-file delete passes kAfterTimerStart as its values step.
  if (ForcedDelete(selectedPath_, ValueStep::kAfterTimerStart)) {
    RemoveSelectedRow();
    return;
  }
  // The error names selectedPath_, which is the path that was tried.
  ShowError(CannotDeleteFileText(selectedPath_));
}

}  // namespace sentrel
