/*
 * Runs the dialog that chooses the optional parts of the full report, then builds the report. Each
 * check box writes straight into options_ through a member pointer, so the choices outlive the
 * window. A press of "Build log" hides the dialog, asks a question and runs Build to its end. A
 * second press that arrives during the build's message pumping takes the abort path instead.
 * FinishPress ends both paths, and building_ decides whether the main window's scan and update
 * buttons come back on.
 */
#include "ui/log_optimizer.h"

#include "core/prompter.h"
#include "engine/app.h"
#include "engine/state_lock.h"
#include "ui/button_designs.h"
#include "ui/controls.h"
#include "ui/fixed_texts.h"
#include "ui/main_window.h"

namespace sentrel {

TForm12::TForm12(App& app, TForm1& main, ScanView& scanPage)
    : Form("TForm12", "Log Optimizer",
           {.clientWidth = 241,
            .clientHeight = 169,
            .position = FormPosition::kScreenCenter,
            .resizable = false,
            .minimizeBox = false,
            .maximizeBox = false,
            .stayOnTop = true}),
      app_(app),
      main_(main),
      scanPage_(scanPage) {
  auto& group = Add<GroupBox>("GroupBox1", app_.Message(MessageId::kBuildLogAbout));
  group.SetBounds({8, 4, 225, 120});
  // Ties each check box to the ReportOptions field it sets, through a pointer to member.
  struct Box {
    const char* name;
    const char* caption;
    bool ReportOptions::*option;
  };
  constexpr Box kBoxes[] = {{"xpCheckBox1", "Startup files.", &ReportOptions::startupFiles},
                            {"xpCheckBox2", "Active Services.", &ReportOptions::services},
                            {"xpCheckBox3", "Active processes.", &ReportOptions::processes},
                            {"xpCheckBox4", "Infected files.", &ReportOptions::infectedFiles}};
  // Boxes sit 24 apart, starting at 20: the fourth starts at 92 and ends at 111, inside the
  // 120-high group.
  int top = 20;
  for (const Box& box : kBoxes) {
    // Each box starts from the value that options_ holds for its field.
    auto& check = Add<CheckBox>(group, box.name, box.caption, options_.*box.option);
    check.SetBounds({12, top, 200, 19});
    check.onClick = [this, &check, option = box.option] { options_.*option = check.Checked(); };
    top += 24;
  }
  AddButtons(*this, nullptr,
             {{"xpButton1", "Build log", {8, 134, 109, 27}, [this] { xpButton1Click(); }},
              {"xpButton2", "Cancel", {124, 134, 109, 27}, [this] { xpButton2Click(); }}});
  onShow = [this] { FormShow(); };
}

// A language applied after start may have changed the caption; each showing sets it again.
void TForm12::FormShow() { Get<GroupBox>("GroupBox1").SetCaption(app_.Message(MessageId::kBuildLogAbout)); }

void TForm12::xpButton2Click() { Close(); }

void TForm12::xpButton1Click() {
  // Only true while Build below is running, so only a press that reaches here through the build's
  // message pumping takes this path.
  if (building_) {
    AbortBuild();
    return;
  }
  Hide();
  const MessageAnswer answer = app_.GetPrompter().Show({.text = app_.Message(MessageId::kFullReportQuestion),
                                                        .caption = app_.Message(MessageId::kQuestionCaption),
                                                        .icon = MessageIcon::kQuestion,
                                                        .buttons = MessageButtons::kYesNo});
  // On No nothing is built, but the main window is still enabled and the buttons are reset.
  if (answer == MessageAnswer::kYes) Build();
  main_.SetEnabled(true);
  FinishPress();
}

// The build goes on inside its message pumping: it sees the abort flag, which ends its quick
// scan, and writes no further part. Until it has closed its file no new
// build starts, and Scan for viruses and Update stay off.
void TForm12::AbortBuild() {
  app_.abortRequested = true;
  app_.GetPrompter().Show({.text = app_.Message(MessageId::kLogAborted),
                           .caption = app_.Message(MessageId::kInformationCaption),
                           .icon = MessageIcon::kInformation});
  // building_ is still true here, so this only resets the caption; scan and update come back on
  // when the build's own press finishes.
  FinishPress();
}

void TForm12::Build() {
  // The report and its snapshot are written only while no other window or console changes the
  // program's state.
  FileSystem& files = app_.GetPlatform().GetFileSystem();
  // The lock lives until Build returns, so it also covers opening the report and showing the error
  // box.
  const std::unique_ptr<FileLock> lock = TakeStateLock(files);
  if (!lock) {
    app_.GetPrompter().Show({.text = app_.Message(MessageId::kStateLockHeld),
                             .caption = app_.Message(MessageId::kErrorCaption),
                             .icon = MessageIcon::kWarning});
    return;
  }
  // While building, Button10 carries the abort caption and the main window stays usable, but Scan
  // for viruses and Update are off.
  main_.Get<Button>("Button10").SetCaption(app_.Message(MessageId::kAbortLog));
  main_.SetEnabled(true);
  main_.Get<Button>("Button4").SetEnabled(false);
  main_.Get<Button>("Button7").SetEnabled(false);

  const std::string path = ReportLogPath(files);
  // The flag brackets only the report call, so the outer press's FinishPress sees it false again.
  building_ = true;
  const ReportBuildStatus status = BuildFullReport(app_, scanPage_, options_, path);
  building_ = false;
  // Any status other than kFailed opens the file at path.
  if (status != ReportBuildStatus::kFailed) {
    app_.GetPlatform().GetShell().Open(path);
    return;
  }
  std::string text = app_.Message(MessageId::kErrorWritingLog);
  // If a file is still at path after a failure, the box adds that the previous report was kept.
  if (files.Attributes(path)) text += "\r" + app_.Message(MessageId::kPreviousReportKept);
  // The main window is off while the error box is up and is enabled again after it.
  main_.SetEnabled(false);
  app_.GetPrompter().Show(
      {.text = text, .caption = app_.Message(MessageId::kErrorCaption), .icon = MessageIcon::kError});
  main_.SetEnabled(true);
}

void TForm12::FinishPress() {
  main_.Get<Button>("Button10").SetCaption(app_.Message(MessageId::kFullReportLog));
  // After an abort the build may still be running; the buttons then wait for that build's own
  // press to finish.
  if (building_) return;
  main_.Get<Button>("Button4").SetEnabled(true);
  main_.Get<Button>("Button7").SetEnabled(true);
}

}  // namespace sentrel
