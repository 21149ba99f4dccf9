// The upgrade dialog (TForm4): downloads the new program as "senxt.exe" beside the
// running one, shows how far it got, and once the file is whole starts it and ends this
// program, so that the started upgrade can copy itself over "sentrel.exe". The update
// check shows it with its download running; while it is up the main window takes no input.
#pragma once

#include "ui/form.h"
#include "update/http_get.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace sentrel {

class App;

class TForm4 : public Form {
 public:
  explicit TForm4(App& app);

  // The window the dialog disables while it is up; created before it.
  void SetMainWindow(Form* mainWindow) { mainWindow_ = mainWindow; }
  HttpGet& Get1() { return get1_; }

  // Records that the dialog exists: the main window's update timer waits for it.
  void FormCreate();
  // Sets the version label, starts the download of url into filePath and shows the dialog.
  void StartUpgrade(const std::string& versionLabel, const std::string& url, const std::string& filePath);

  void FormShow();
  void FormClose();
  bool FormCloseQuery();
  void xpButton1Click();  // Cancel
  void Get1Progress(uint64_t total, uint64_t received);
  void Get1Done(const std::string& fileName, uint64_t size);
  void Get1Error();

 private:
  // "senxt.exe" in the program folder, whatever the download was given.
  std::string UpgradeFile();
  bool AskAbort();
  // Says that the upgrade ended without starting a program, and why.
  void Fail(std::string_view what, const std::string& why);
  void AbortDownload();

  App& app_;
  Form* mainWindow_ = nullptr;
  HttpGet get1_;
  // Set once the person stopped the download: the download then ends with its error
  // event, which takes away a file that came in after the abort.
  bool aborted_ = false;
};

}  // namespace sentrel
