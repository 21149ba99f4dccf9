#include "ui/upgrade_dialog.h"

#include "engine/app.h"
#include "engine/program_entry.h"
#include "ui/button_designs.h"
#include "ui/controls.h"
#include "ui/fixed_texts.h"
#include "update/update_check.h"

namespace sentrel {

TForm4::TForm4(App& app)
    : Form("TForm4", "Upgrading...",
           {.clientWidth = 328,
            .clientHeight = 107,
            .position = FormPosition::kMainFormCenter,
            .resizable = false,
            .maximizeBox = false}),
      app_(app),
      get1_(app) {
  // Two lines for the version: the update list names it in full, build date and all.
  Add<Label>("Label1", "New Version: 0.0.0").SetBounds({8, 4, 312, 28});
  Add<Label>("Label2", "Transfer").SetBounds({8, 34, 312, 16});
  Add<ProgressBar>("pb1", 0, 100).SetBounds({8, 52, 312, 17});
  AddButtons(*this, nullptr, {{"xpButton1", "Cancel", {232, 76, 88, 25}, [this] { xpButton1Click(); }}});

  get1_.binaryData = false;
  get1_.waitThread = false;
  get1_.useCache = false;
  get1_.maxLength = kMaxProgramDownloadLength;
  get1_.onProgress = [this](uint64_t total, uint64_t received) { Get1Progress(total, received); };
  get1_.onDone = [this](const std::string& fileName, uint64_t size) { Get1Done(fileName, size); };
  get1_.onError = [this] { Get1Error(); };

  onShow = [this] { FormShow(); };
  onClose = [this] { FormClose(); };
  onCloseQuery = [this] { return FormCloseQuery(); };
}

std::string TForm4::UpgradeFile() {
  return app_.GetPlatform().GetFileSystem().ProgramFolder() + std::string(kUpgradeFileName);
}

void TForm4::FormCreate() { app_.upgradeDialogCreated = true; }

void TForm4::StartUpgrade(const std::string& versionLabel, const std::string& url, const std::string& filePath) {
  Get<Label>("Label1").SetCaption(versionLabel);
  get1_.url = url;
  get1_.fileName = filePath;
  aborted_ = false;
  // A dialog shown again by a later check starts from an empty bar.
  Get<ProgressBar>("pb1").SetPosition(0);
  get1_.Start();
  Show();
}

void TForm4::FormShow() {
  if (mainWindow_ != nullptr) mainWindow_->SetEnabled(false);
}

void TForm4::FormClose() {
  if (mainWindow_ != nullptr) mainWindow_->SetEnabled(true);
}

// A total of 0 (no length announced) leaves the bar at 0; more than announced never
// takes it past the end.
void TForm4::Get1Progress(uint64_t total, uint64_t received) {
  int position = 0;
  if (total > 0) position = received >= total ? 100 : static_cast<int>(received * 100 / total);
  Get<ProgressBar>("pb1").SetPosition(position);
  Get<Label>("Label2").SetCaption(app_.Message(MessageId::kDownloading) + std::to_string(received) + "/" +
                                  std::to_string(total) + app_.Message(MessageId::kBytes));
}

// The program ends here: the started upgrade waits for this one's file to be free. A
// program that is not the one the list offered, signed by the update key, is never
// started: it runs with this program's rights.
void TForm4::Get1Done(const std::string& /*fileName*/, uint64_t size) {
  if (size == 0) return;
  const std::string refusal =
      CheckProgramDownload(app_.GetPlatform(), get1_.url, UpgradeFile(), app_.offeredProgramVersion);
  if (!refusal.empty()) {
    app_.GetPlatform().GetFileSystem().DeleteFile(UpgradeFile());
    Fail(fixed_text::kUpgradeRefused, refusal);
    return;
  }
  Get<Label>("Label2").SetCaption(app_.Message(MessageId::kFinishedEllipsis));
  app_.GetPrompter().Show({.text = app_.Message(MessageId::kProgramUpgraded),
                           .caption = app_.Message(MessageId::kFinishedWord),
                           .icon = MessageIcon::kInformation,
                           .buttons = MessageButtons::kOk,
                           .topmost = true,
                           .foreground = true});
  if (!app_.GetPlatform().GetShell().Open(UpgradeFile())) {
    // The running program goes on, as nothing replaced it.
    Fail(fixed_text::kUpgradeNotStarted, UpgradeFile());
    return;
  }
  app_.Terminate(1);
}

void TForm4::Fail(std::string_view what, const std::string& why) {
  Get<Label>("Label2").SetCaption(std::string(what));
  app_.GetPrompter().Show({.text = std::string(what) + "\r" + why,
                           .caption = app_.Message(MessageId::kErrorCaption),
                           .icon = MessageIcon::kError,
                           .buttons = MessageButtons::kOk,
                           .topmost = true,
                           .foreground = true});
}

// The dialog stays up with the bar where it stopped, so the person sees that the
// transfer ended and can cancel or close it.
void TForm4::Get1Error() {
  if (aborted_) {
    // The transfer may have put the file in place after the abort took it away.
    app_.GetPlatform().GetFileSystem().DeleteFile(UpgradeFile());
    return;
  }
  Get<Label>("Label2").SetCaption(std::string(fixed_text::kUpgradeTransferFailed));
}

bool TForm4::AskAbort() {
  const MessageAnswer answer = app_.GetPrompter().Show({.text = app_.Message(MessageId::kAbortProcessQuestion),
                                                        .caption = app_.Message(MessageId::kQuestionCaption),
                                                        .icon = MessageIcon::kQuestion,
                                                        .buttons = MessageButtons::kYesNo,
                                                        .topmost = true,
                                                        .foreground = true});
  return answer == MessageAnswer::kYes;
}

// The download writes beside the target and moves it into place only when whole, so
// after the abort "senxt.exe" is either absent or an earlier whole file; either way it
// goes, as a half-chosen upgrade must not run at the next start.
void TForm4::AbortDownload() {
  aborted_ = true;
  get1_.Abort();
  app_.GetPlatform().GetFileSystem().DeleteFile(UpgradeFile());
}

void TForm4::xpButton1Click() {
  if (!AskAbort()) return;
  AbortDownload();
  Close();
}

bool TForm4::FormCloseQuery() {
  if (!AskAbort()) return false;
  if (mainWindow_ != nullptr) mainWindow_->SetEnabled(true);
  AbortDownload();
  return true;
}

}  // namespace sentrel
