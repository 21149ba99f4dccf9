#include "ui/quarantine_manager.h"

#include "core/prompter.h"
#include "engine/app.h"
#include "engine/fixed_texts.h"
#include "engine/state_lock.h"
#include "paths/file_info.h"
#include "remedy/quarantine_store.h"
#include "ui/button_designs.h"
#include "ui/controls.h"
#include "ui/fixed_texts.h"

#include <optional>

namespace sentrel {
namespace {

constexpr int kButtonTop = 176;
constexpr int kButtonHeight = 25;

std::string UnusableRecordsText(const std::vector<UnusableQuarantineRecord>& unusable) {
  std::string text;
  for (const UnusableQuarantineRecord& record : unusable) {
    text += text.empty() ? std::string(fixed_text::kUnusableRecordsPrefix) : "; ";
    text += fixed_text::UnusableRecord(record.lineNumber, record.sourcePath);
  }
  return text;
}

// A row's caption tells done or not; the status bar adds why when the list file or a stored copy is
// what stood in the way, which the caption cannot say.
bool NeedsNote(QuarantineResult result) {
  return result != QuarantineResult::kDone && result != QuarantineResult::kNotQuarantined &&
         result != QuarantineResult::kStoredCopyMissing;
}

}  // namespace

TForm9::TForm9(App& app, QuarantineStore& store)
    : Form("TForm9", "Quarantine Manager",
           {.clientWidth = 749,
            .clientHeight = 227,
            .position = FormPosition::kScreenCenter,
            .resizable = false,
            .maximizeBox = false}),
      app_(app),
      store_(store) {
  auto& list = Add<ListView>("List1", ListViewOptions{.checkBoxes = true, .rowSelect = true});
  list.AddColumn("Filename", 400);
  list.AddColumn("Task", 150);
  list.AddColumn("Added", 150);
  list.SetBounds({0, 0, 749, 168});

  // In creation order, which a language file follows; they stand left to right as
  // Clear, Refresh, Close, Restore, Remove, Add. Restore is wide enough for its German
  // caption ("Ausgewählte wiederherstellen").
  auto place = [](int left, int width) { return Rect{left, kButtonTop, width, kButtonHeight}; };
  AddButtons(*this, nullptr,
             {{"xpButton1", "Close", place(224, 80), [this] { xpButton1Click(); }},
              {"xpButton2", "Restore selected tasks", place(312, 170), [this] { xpButton2Click(); }},
              {"xpButton3", "Add Task", place(608, 110), [this] { xpButton3Click(); }},
              {"xpButton4", "Remove Task", place(490, 110), [this] { xpButton4Click(); }},
              {"xpButton5", "Clear Quarantine", place(8, 120), [this] { xpButton5Click(); }},
              {"xpButton6", "Refresh", place(136, 80), [this] { xpButton6Click(); }}});
  Add<StatusBar>("Bar1");
  onShow = [this] { FormShow(); };
}

ListView& TForm9::List() { return Get<ListView>("List1"); }
StatusBar& TForm9::Bar() { return Get<StatusBar>("Bar1"); }

void TForm9::FormShow() { RunCommand(&TForm9::RefreshList); }
void TForm9::xpButton6Click() { RunCommand(&TForm9::RefreshList); }
void TForm9::xpButton1Click() { Close(); }
void TForm9::xpButton2Click() { RunCommand(&TForm9::RestoreChecked); }
void TForm9::xpButton4Click() { RunCommand(&TForm9::RemoveChecked); }
void TForm9::xpButton5Click() { RunCommand(&TForm9::ClearAll); }
void TForm9::xpButton3Click() { RunCommand(&TForm9::AddChosenFile); }

void TForm9::RunCommand(void (TForm9::*command)()) {
  if (working_) return;
  working_ = true;
  try {
    (this->*command)();
  } catch (...) {
    working_ = false;
    throw;
  }
  working_ = false;
}

// Without Quarantine.info the entries in memory stay as they are; the view is empty.
void TForm9::RefreshList() {
  ListView& list = List();
  list.Clear();
  Bar().SetText("");
  // Anything under that name counts: a list file that is there but cannot be read must say so.
  if (!app_.GetPlatform().GetFileSystem().Attributes(store_.ListFilePath())) return;
  const QuarantineListLoad load = store_.LoadQuarantineList();
  if (load.unreadable) {
    Bar().SetText(std::string(DescribeQuarantineResult(QuarantineResult::kListUnreadable)));
    return;
  }
  for (const TQFileList& entry : store_.Entries()) {
    list.AddItem({.caption = entry.sourcePath,
                  .subItems = {entry.task, entry.added},
                  .checked = true,
                  .data = entry.sourcePath});
  }
  if (!load.unusable.empty()) Bar().SetText(UnusableRecordsText(load.unusable));
}

bool TForm9::Ask(MessageId message, bool topmost) {
  const MessageAnswer answer = app_.GetPrompter().Show({.text = app_.Message(message),
                                                        .caption = app_.Message(MessageId::kQuestionCaption),
                                                        .icon = MessageIcon::kQuestion,
                                                        .buttons = MessageButtons::kYesNo,
                                                        .topmost = topmost,
                                                        .foreground = topmost});
  return answer == MessageAnswer::kYes;
}

void TForm9::Tell(MessageId message) {
  app_.GetPrompter().Show({.text = app_.Message(message),
                           .caption = app_.Message(MessageId::kInformationCaption),
                           .icon = MessageIcon::kInformation,
                           .topmost = true,
                           .foreground = true});
}

// Nothing changes in the quarantine while another window or console changes the program's state; the
// person is told at once.
std::unique_ptr<FileLock> TForm9::TakeLockOrTell() {
  std::unique_ptr<FileLock> lock = TakeStateLock(app_.GetPlatform().GetFileSystem());
  if (lock) return lock;
  app_.GetPrompter().Show({.text = app_.Message(MessageId::kStateLockHeld),
                           .caption = app_.Message(MessageId::kErrorCaption),
                           .icon = MessageIcon::kWarning,
                           .topmost = true,
                           .foreground = true});
  return nullptr;
}

void TForm9::TellPlain(MessageId message) {
  app_.GetPrompter().Show(PlainMessage(app_.Message(message), std::string(fixed_text::kApplicationTitle)));
}

// Rows are read one at a time, so a check mark changed while an earlier file is copied counts. The
// status bar keeps the last note on what stood in the way.
void TForm9::RestoreChecked() {
  if (!Ask(MessageId::kRestoreQuestion, /*topmost=*/true)) return;
  const std::unique_ptr<FileLock> lock = TakeLockOrTell();
  if (!lock) return;
  ListView& list = List();
  std::string note;
  for (int row = 0; row < list.Count(); ++row) {
    if (!list.Item(row).checked) continue;
    const std::string sourcePath = list.Item(row).data;
    list.SetItemCaption(row, app_.Message(MessageId::kRestoring));
    Bar().SetText(app_.Message(MessageId::kRestoringStatus) + sourcePath);
    const QuarantineResult result = store_.RestoreFile(sourcePath, OriginalFolderOf(sourcePath));
    list.SetItemCaption(row, app_.Message(Succeeded(result) ? MessageId::kRestored : MessageId::kCannotRestore));
    if (NeedsNote(result)) note = sourcePath + ": " + std::string(DescribeQuarantineResult(result));
  }
  if (!note.empty()) Bar().SetText(note);
  Tell(MessageId::kAllRestored);
}

// Each removal writes the list at once, under its lock, so a task removed here stays removed whatever
// another program writes after.
void TForm9::RemoveChecked() {
  if (!Ask(MessageId::kRemoveQuestion, /*topmost=*/false)) return;
  const std::unique_ptr<FileLock> lock = TakeLockOrTell();
  if (!lock) return;
  ListView& list = List();
  std::string note;
  for (int row = 0; row < list.Count(); ++row) {
    if (!list.Item(row).checked) continue;
    const std::string sourcePath = list.Item(row).data;
    list.SetItemCaption(row, app_.Message(MessageId::kDeleting));
    Bar().SetText(app_.Message(MessageId::kDeletingStatus) + sourcePath);
    const QuarantineResult result = store_.RemoveQuarantineEntry(sourcePath);
    list.SetItemCaption(
        row, app_.Message(result == QuarantineResult::kDone ? MessageId::kRemoved : MessageId::kCannotRemove));
    if (NeedsNote(result)) note = sourcePath + ": " + std::string(DescribeQuarantineResult(result));
  }
  if (!note.empty()) Bar().SetText(note);
  Tell(MessageId::kAllRemoved);
}

void TForm9::ClearAll() {
  if (!Ask(MessageId::kClearQuestion, /*topmost=*/false)) return;
  const std::unique_ptr<FileLock> lock = TakeLockOrTell();
  if (!lock) return;
  List().Clear();
  const QuarantineResult result = store_.ClearQuarantine();
  if (!Succeeded(result)) {
    RefreshList();
    Bar().SetText(std::string(fixed_text::kNothingCleared) + std::string(DescribeQuarantineResult(result)));
    return;
  }
  if (result != QuarantineResult::kDone) Bar().SetText(std::string(DescribeQuarantineResult(result)));
  TellPlain(MessageId::kCleared);
}

// The chosen file itself stays where it is; the fix or the person deletes it.
void TForm9::AddChosenFile() {
  const std::optional<std::string> chosen =
      app_.GetPrompter().ChooseFile({.title = std::string(fixed_text::kAddTaskDialogTitle),
                                     .filter = std::string(fixed_text::kAllFilesFilter),
                                     .owner = this});
  if (!chosen || !IsFilePresent(app_.GetPlatform().GetFileSystem(), *chosen)) return;
  const std::unique_ptr<FileLock> lock = TakeLockOrTell();
  if (!lock) return;
  // Whether the file is in the quarantine already is asked of the list as it is now, read afresh by the
  // store under its lock, not of the list as this window last read it: another program may have added or
  // removed it since.
  const QuarantineResult result = store_.QuarantineFile(*chosen, std::string(kHandAddedTask), "");
  if (result == QuarantineResult::kAlreadyQuarantined) {
    TellPlain(MessageId::kAlreadyInQuarantine);
    return;
  }
  if (Succeeded(result)) {
    TellPlain(MessageId::kFileAddedToQuarantine);
    RefreshList();
  } else {
    Bar().SetText(std::string(DescribeQuarantineResult(result)));
    TellPlain(MessageId::kCannotAddToQuarantine);
  }
}

}  // namespace sentrel
