#include "ui/main_window.h"

#include "db/line_reader.h"
#include "db/signature_database.h"
#include "engine/app.h"
#include "engine/fixed_texts.h"
#include "engine/state_lock.h"
#include "engine/undo_operation.h"
#include "journal/fix_journal.h"
#include "sysinfo/os_name.h"
#include "ui/action_dialog.h"
#include "ui/button_designs.h"
#include "ui/controls.h"
#include "ui/fixed_texts.h"
#include "ui/main_window_box.h"
#include "ui/pictures.h"
#include "ui/runtime_manager.h"
#include "ui/services_page.h"
#include "ui/startup_list_page.h"
#include "ui/task_list_page.h"
#include "ui/upgrade_dialog.h"
#include "update/update_check.h"

#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace sentrel {
namespace {

// The message each control shows in the first status bar panel when the mouse comes onto it.
struct HoverHint {
  const char* control;
  MessageId message;
};
constexpr HoverHint kHoverHints[] = {
    {"Button4", MessageId::kHintScan},
    {"Button7", MessageId::kHintUpdate},
    {"Button8", MessageId::kHintTaskManager},
    {"Button9", MessageId::kHintStartupFiles},
    {"Button10", MessageId::kHintFullReport},
    {"Button17", MessageId::kHintClose},
    {"Button18", MessageId::kHintAbout},
    {"Button1", MessageId::kHintQuickScan},
    {"Button3", MessageId::kHintAbort},
    {"Button2", MessageId::kHintFix},
    {"Button6", MessageId::kHintBack},
    {"Button13", MessageId::kHintBack},
    {"Button16", MessageId::kHintBack},
    {"Button19", MessageId::kHintBack},
    {"xpButton8", MessageId::kHintBack},
    {"Button11", MessageId::kHintEndTask},
    {"Button12", MessageId::kHintRefreshTasks},
    {"Button14", MessageId::kHintDeleteValues},
    {"Button15", MessageId::kHintRefreshStartup},
    {"xpButton3", MessageId::kHintReportBug},
    {"xpButton4", MessageId::kHintReportVirus},
    {"xpButton6", MessageId::kHintQuarantine},
    {"xpButton5", MessageId::kHintAddToQuarantine},
    {"xpButton14", MessageId::kHintDetails},
    {"xpButton13", MessageId::kHintDetails},
    {"xpButton12", MessageId::kHintRefreshServices},
    {"xpButton11", MessageId::kHintRestartService},
    {"xpButton9", MessageId::kHintStopService},
    {"xpButton10", MessageId::kHintStartService},
    {"xpButton15", MessageId::kHintServices},
};

constexpr const char* kBackButtons[] = {"Button6", "Button13", "Button16", "Button19", "xpButton8"};

}  // namespace

TForm1::TForm1(App& app)
    : Form("TForm1", "Sentrel Pro - SE (Free for non commercial use)",
           {.clientWidth = 605,
            .clientHeight = 300,
            .position = FormPosition::kScreenCenter,
            .resizable = false,
            .maximizeBox = false}),
      app_(app) {
  auto& pages = Add<PageControl>("Note1", /*showTabs=*/false);
  pages.SetBounds({0, 0, 605, 278});
  pages.onEnter = [this] { Note1Enter(); };
  BuildDefaultPage(Add<TabSheet>(pages, "Note1Default", "Default"));
  BuildScanPage(Add<TabSheet>(pages, "Note1Scan", "1"));
  taskList_ = std::make_unique<TaskListPage>(app_, *this, Add<TabSheet>(pages, "Note1Tasks", "2"));
  startupList_ = std::make_unique<StartupListPage>(app_, *this, Add<TabSheet>(pages, "Note1Startup", "0"));
  BuildAboutPage(Add<TabSheet>(pages, "Note1About", "About"));
  services_ = std::make_unique<ServicesPage>(app_, *this, Add<TabSheet>(pages, "Note1Services", "Service Manager"));

  auto& status = Add<StatusBar>("sb1");
  status.AddPanel("", 280);
  status.AddPanel("Sentrel Pro - SE", 150);
  status.AddPanel(app_.Message(MessageId::kLastUpdate), 50);
  Add<Timer>("Timer1", 10).onTimer = [this] { Timer1Timer(); };
  Add<Timer>("Timer3", 2000).onTimer = [this] { Timer3Timer(); };
  BuildMenu();
  WireBackButtons();
  WireHoverHints();

  onShow = [this] { FormShow(); };
  onResize = [this] { FormResize(); };
  onClose = [this] {
    if (welcome_ != nullptr) welcome_->Close();
  };
}

TForm1::~TForm1() = default;

void TForm1::BuildDefaultPage(Control& page) {
  Add<Image>(page, "Image1", pictures::kShield, /*stretch=*/true).SetBounds({8, 8, 150, 172});
  auto& group = Add<GroupBox>(page, "GroupBox1", app_.Message(MessageId::kWelcome));
  group.SetBounds({166, 4, 431, 42});
  auto& date = Add<Label>(group, "Label2", app_.Message(MessageId::kLastUpdate));
  date.KeepOutOfLanguageFiles();
  date.SetBounds({10, 18, 411, 16});
  auto& notes = Add<Memo>(page, "Memo1", /*readOnly=*/true, /*verticalScrollBar=*/true);
  notes.SetLines({std::begin(fixed_text::kReleaseNotes), std::end(fixed_text::kReleaseNotes)});
  notes.SetBounds({166, 52, 431, 128});

  // Three rows of four: the scan and its tools, the system tools, the rest.
  auto cell = [](int row, int column) { return Rect{8 + column * 148, 188 + row * 29, 144, 25}; };
  AddButtons(*this, &page,
             {{"Button17", "Close", cell(2, 3), [this] { Button17Click(); }},
              {"Button18", "About", cell(2, 1), [this] { ShowPage(kAboutPage); }},
              {"Button4", "Scan for viruses", cell(0, 0), [this] { Button4Click(); }},
              {"Button7", "Update", cell(0, 1), [this] { Button7Click(); }},
              {"Button8", "Task Manager", cell(1, 0), [this] { Button8Click(); }},
              {"Button9", "Startup files", cell(1, 1), [this] { ShowPage(kStartupPage); }},
              {"Button10", "Full report log", cell(0, 3), [this] { Button10Click(); }},
              {"xpButton3", "Report bug", cell(2, 0), [this] { Run(onReportBug); }},
              {"xpButton4", "Report virus", cell(1, 3), [this] { Run(onReportVirus); }},
              {"xpButton6", "Quarantine", cell(0, 2), [this] { Run(onQuarantineManager); }},
              {"xpButton15", "Services", cell(1, 2), [this] { xpButton15Click(); }},
              {"btnAutostart", "Autostart", cell(2, 2), [this] { Run(onAutostart); }}});
  // Added after the language files' list of controls was laid down: its caption stays English.
  Get<Button>("btnAutostart").KeepOutOfLanguageFiles();
}

void TForm1::BuildScanPage(Control& page) {
  Add<Label>(page, "Label1", "Worms && Viruses list:").SetBounds({8, 8, 300, 16});
  Add<CheckListBox>(page, "List1", /*itemHeight=*/18).SetBounds({8, 26, 460, 132});
  AddButtons(*this, &page,
             {{"Button1", "Quick scan", {476, 26, 121, 25}, [this] { Button1Click(); }},
              {"Button2", "Fix", {476, 57, 121, 25}, [this] { Button2Click(); }, /*enabled=*/false},
              {"Button3", "Abort", {476, 119, 121, 25}, [this] { Button3Click(); }, /*enabled=*/false},
              {"Button6", "Back", {476, 248, 121, 25}}});
  Add<Memo>(page, "Memo2", /*readOnly=*/true, /*verticalScrollBar=*/true).SetBounds({8, 164, 460, 109});
  AddButtons(*this, &page,
             {{"xpButton5", "Add to Quarantine", {476, 88, 121, 25}, [this] { xpButton5Click(); }, /*enabled=*/false},
              {"btnUndoFix", app_.Message(MessageId::kUndoLastFixCaption).c_str(), {476, 150, 121, 25}, [this] {
                 btnUndoFixClick();
               }}});
  // Its caption is a message-table text, which language files do not carry as a control line.
  Get<Button>("btnUndoFix").KeepOutOfLanguageFiles();
}

void TForm1::BuildAboutPage(Control& page) {
  Add<Image>(page, "Image3", pictures::kBanner, /*stretch=*/true).SetBounds({8, 8, 589, 150});
  Add<Image>(page, "Image2", pictures::kShield, /*stretch=*/true).SetBounds({8, 170, 56, 64});
  auto& label = Add<Label>(page, "Label6", "Sentrel Pro - SE (Buld date: 26.11.2012)");
  label.KeepOutOfLanguageFiles();
  label.SetBounds({76, 194, 400, 16});
  AddButtons(*this, &page, {{"Button19", "Back", {488, 248, 100, 25}}});
}

// The menu bar's items are all hidden: they exist for their shortcuts' sake.
void TForm1::BuildMenu() {
  auto& menu = Add<MainMenu>("MainMenu1");
  auto item = [&](const char* name, const char* caption, std::function<void()> click) {
    auto& i = Add<MenuItem>(menu, name, caption);
    i.SetVisible(false);
    i.KeepOutOfLanguageFiles();
    i.onClick = std::move(click);
  };
  item("mnuFix", "Fix current threats", [this] { Button2Click(); });
  item("mnuQuarantine", "Add to Quarantine", [this] { xpButton5Click(); });
  item("mnuFalsePositive", "Report false positive", nullptr);
  item("mnuSaveReport", "Save scan report", nullptr);
}

void TForm1::WireBackButtons() {
  for (const char* name : kBackButtons) Get<Button>(name).onClick = [this] { ShowPage(kDefaultPage); };
}

void TForm1::WireHoverHints() {
  for (const HoverHint& hint : kHoverHints) {
    Get<Button>(hint.control).onMouseEnter = [this, message = hint.message] {
      Get<StatusBar>("sb1").SetPanelText(0, app_.Message(message));
    };
  }
}

void TForm1::SetRuntimeManager(TfrmMain* runtimeManager) {
  runtimeManager_ = runtimeManager;
  startupList_->SetRuntimeManager(runtimeManager);
  services_->SetRuntimeManager(runtimeManager);
}

void TForm1::Run(const std::function<void()>& action) {
  if (action) action();
}

// The refusal always speaks the built-in English: no language has been applied yet.
// A database that cannot be read is reported in the toolkit's own error box and the
// rest of the work is skipped; the program still starts, with an empty database.
void TForm1::FormCreate() {
  if (IsRefusedOsName(OsName(app_.GetPlatform().GetSystemInfo()))) {
    app_.GetPrompter().Show({.text = MessageTable::BuiltIn(MessageId::kUnsupportedWindows),
                             .caption = std::string(fixed_text::kRefusalCaption),
                             .icon = MessageIcon::kError,
                             .buttons = MessageButtons::kOk,
                             .topmost = true,
                             .foreground = true});
    app_.Terminate(1);
    return;
  }
  FileSystem& files = app_.GetPlatform().GetFileSystem();
  DatabaseLoadResult load = app_.Database().Load(files, DatabasePath(files));
  if (!load.loaded) {
    app_.GetPrompter().Show(ToolkitErrorBox(load.error, std::string(fixed_text::kApplicationTitle)));
    return;
  }
  WriteDateTexts();
}

// A database without a date line (none was loaded) shows no date, rather than the
// reader's end-of-data mark.
void TForm1::WriteDateTexts() {
  std::string date = app_.Database().ReadDatabaseDate();
  if (date == kEndOfData) date.clear();
  const std::string text = app_.Message(MessageId::kLastUpdate) + date;
  Get<StatusBar>("sb1").SetPanelText(2, text);
  Get<Label>("Label2").SetCaption(text);
}

// The update timer waits for the upgrade dialog, which the update check may open.
void TForm1::FormShow() {
  app_.abortRequested = true;
  WriteDateTexts();
  Get<GroupBox>("GroupBox1").SetCaption(app_.Message(MessageId::kWelcome));
  // A message-table caption: a language applied after the window was made reaches it here.
  Get<Button>("btnUndoFix").SetCaption(app_.Message(MessageId::kUndoLastFixCaption));
  if (app_.upgradeDialogCreated) Get<Timer>("Timer3").Start();
}

void TForm1::FormResize() {
  WriteDateTexts();
  Get<GroupBox>("GroupBox1").SetCaption(app_.Message(MessageId::kWelcome));
}

// The lists are refreshed as the window first takes the keyboard. A failure of the task
// list leaves the startup list as it was; neither is reported.
void TForm1::Note1Enter() {
  try {
    taskList_->Button12Click();
    startupList_->Button15Click();
  } catch (const std::exception&) {
  }
}

void TForm1::ShowPage(int page) { Get<PageControl>("Note1").SetActivePageIndex(page); }

void TForm1::SetFixEnabled(bool enabled) {
  Get<Button>("Button2").SetEnabled(enabled);
  Get<Button>("xpButton5").SetEnabled(enabled);
}

bool TForm1::AskQuestion(const std::string& text) {
  MessageAnswer answer = ShowMainWindowBox(app_, *this,
                                           {.text = text,
                                            .caption = app_.Message(MessageId::kQuestionCaption),
                                            .icon = MessageIcon::kQuestion,
                                            .buttons = MessageButtons::kYesNo});
  return answer == MessageAnswer::kYes;
}

void TForm1::Button4Click() {
  ShowPage(kScanPage);
  Button1Click();
}

void TForm1::Button1Click() {
  if (AskQuestion(app_.Message(MessageId::kScanQuestion) + "\r\r" + app_.Message(MessageId::kImportantNote) + "\r" +
                  app_.Message(MessageId::kCloseBrowsersNote)))
    Run(onQuickScan);
}

void TForm1::Button2Click() {
  if (AskQuestion(app_.Message(MessageId::kFixQuestion))) Run(onFix);
}

void TForm1::Button3Click() { app_.abortRequested = true; }

void TForm1::xpButton5Click() {
  if (AskQuestion(app_.Message(MessageId::kQuarantineQuestion))) Run(onQuarantineAlerts);
}

// Puts back what the last fix removed, after a question; the result box names every item that
// did not come back as it was, with the reason.
void TForm1::btnUndoFixClick() {
  // The question names the entry it would put back; with none to undo there is nothing to ask.
  const UndoRun run = RunUndo(app_.GetPlatform(), std::nullopt, [this](const UndoTarget& target) {
    return AskQuestion(
        app_.Message(MessageId::kUndoFixQuestion) + "\r\r" + app_.Message(MessageId::kUndoEntry) +
        DescribeJournalEntry(*target.entry) + "." +
        (target.entry->state != JournalState::kOpen ? app_.Message(MessageId::kUndoEntryUnfinished) : std::string()));
  });
  if (run.declined) return;
  if (run.lockHeld) {
    ShowMainWindowBox(app_, *this,
                      {.text = app_.Message(MessageId::kStateLockHeld),
                       .caption = app_.Message(MessageId::kErrorCaption),
                       .icon = MessageIcon::kWarning,
                       .buttons = MessageButtons::kOk});
    return;
  }
  const UndoOutcome& outcome = run.outcome;
  std::string text;
  switch (outcome.status) {
    case UndoStatus::kDone:
      text = UndoResultText(outcome);
      break;
    case UndoStatus::kEmpty:
    case UndoStatus::kUnknownId:
      text = app_.Message(MessageId::kUndoNothing);
      break;
    case UndoStatus::kAlreadyUndone:
      text = app_.Message(MessageId::kUndoAlreadyDone);
      break;
    case UndoStatus::kUnreadable:
      text = app_.Message(MessageId::kUndoUnreadable) + outcome.error;
      break;
    case UndoStatus::kNotSaved:
      text = app_.Message(MessageId::kUndoNotSaved);
      break;
  }
  // Nothing to undo is news, not a failure; an undo that left something out, or none at all, is one.
  const bool failed = outcome.status == UndoStatus::kDone
                          ? !outcome.AllRestored()
                          : outcome.status == UndoStatus::kUnreadable || outcome.status == UndoStatus::kNotSaved;
  ShowMainWindowBox(app_, *this,
                    {.text = text,
                     .caption = app_.Message(failed ? MessageId::kErrorCaption : MessageId::kInformationCaption),
                     .icon = failed ? MessageIcon::kError : MessageIcon::kInformation,
                     .buttons = MessageButtons::kOk});
}

std::string TForm1::UndoResultText(const UndoOutcome& outcome) {
  // A box taller than the screen hides its OK button: past this many, the rest are counted.
  constexpr size_t kShownLines = 20;
  size_t restored = 0;
  for (const UndoLine& line : outcome.lines) restored += line.restored ? 1 : 0;
  std::string text = std::to_string(restored) + " / " + std::to_string(outcome.lines.size()) +
                     app_.Message(MessageId::kUndoItemsRestored);
  size_t shown = 0;
  for (const UndoLine& line : outcome.lines) {
    // A plain "restored" says nothing the count does not; a numbered name or a failure does.
    if (line.restored && line.text.find(": ") == std::string::npos) continue;
    if (shown++ == kShownLines) {
      text += "\r...";
      break;
    }
    text += "\r" + line.text;
  }
  return text;
}

void TForm1::Button8Click() {
  taskList_->Button12Click();
  ShowPage(kTaskPage);
}

void TForm1::xpButton15Click() {
  services_->xpButton12Click();
  ShowPage(kServicePage);
}

void TForm1::Button10Click() { Run(onFullReportLog); }

void TForm1::Button17Click() {
  if (welcome_ != nullptr) welcome_->Close();
}

void TForm1::Timer1Timer() { elapsedSeconds += 0.01; }

// The check runs to its end before its result is read, the windows live meanwhile, so the
// reaction is to this check and not to the one before it. A list that never arrives
// leaves the result at "unusable": the server could not be reached.
UpdateResult TForm1::RunUpdateCheck() {
  if (updateCheck_ == nullptr) return app_.updateResultCode;
  // The database changes only while no other window or console changes the program's state; the
  // check waits for nobody and is not made.
  const std::unique_ptr<FileLock> lock = TakeStateLock(app_.GetPlatform().GetFileSystem());
  updateLockHeld_ = lock == nullptr;
  if (updateLockHeld_) return UpdateResult::kNone;
  if (!updateCheck_->ListDownloadRunning()) app_.updateResultCode = UpdateResult::kUnusable;
  updateCheck_->StartUpdateCheck();
  waitingForUpdateCheck_ = true;
  while (updateCheck_->ListDownloadRunning()) {
    app_.PumpMessages();
    if (updateCheck_->ListDownloadRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  waitingForUpdateCheck_ = false;
  return app_.updateResultCode;
}

// A second press while a check runs only adds to that check, which answers once.
void TForm1::Button7Click() {
  if (waitingForUpdateCheck_) return;
  const UpdateResult result = RunUpdateCheck();
  if (updateLockHeld_) {
    ShowMainWindowBox(app_, *this,
                      {.text = app_.Message(MessageId::kStateLockHeld),
                       .caption = app_.Message(MessageId::kErrorCaption),
                       .icon = MessageIcon::kWarning});
    return;
  }
  switch (result) {
    case UpdateResult::kCurrent:
      ShowMainWindowBox(app_, *this,
                        {.text = app_.Message(MessageId::kAlreadyUpgraded),
                         .caption = app_.Message(MessageId::kInformationCaption),
                         .icon = MessageIcon::kInformation,
                         .buttons = MessageButtons::kOk});
      break;
    case UpdateResult::kUnusable:
      ShowMainWindowBox(app_, *this,
                        {.text = std::string(fixed_text::kConnectionErrorText),
                         .caption = std::string(fixed_text::kConnectionErrorCaption),
                         .icon = MessageIcon::kError,
                         .buttons = MessageButtons::kOk});
      break;
    case UpdateResult::kNone:
    case UpdateResult::kNewer:
      break;
  }
}

// The action dialog comes a second after a check that found something newer, unless its
// box says not to, and not while the program is being upgraded: this program ends then.
void TForm1::Timer3Timer() {
  Get<Timer>("Timer3").Stop();
  if (waitingForUpdateCheck_) return;
  const UpdateResult result = RunUpdateCheck();
  if (result != UpdateResult::kNewer || action_ == nullptr) return;
  if (upgrade_ != nullptr && upgrade_->Visible()) return;
  action_->ArmTimer();
}

}  // namespace sentrel
