// What an update check shows or changes outside itself. The main window implements it
// with its controls; the console with its output. Questions and message boxes do not go
// through here but through the context's Prompter, so that every front end shows the
// same texts.
#pragma once

#include <string>

namespace sentrel {

class UpdateView {
 public:
  virtual ~UpdateView() = default;

  // A disabled main window takes no input while a question or box of the update is up.
  virtual void EnableMainWindow(bool enabled) = 0;
  // The "Scan for viruses" and "Update" buttons, disabled while a database download runs.
  virtual void EnableScanAndUpdateButtons(bool enabled) = 0;
  // The database date label of the main window's first page.
  virtual void SetDateLabel(const std::string& text) = 0;
  // The first status bar panel (progress, "Finished ...").
  virtual void SetFirstStatusPanel(const std::string& text) = 0;
  // The third status bar panel ("Last Update: " and the database date).
  virtual void SetThirdStatusPanel(const std::string& text) = 0;
  // The person said Yes to the program upgrade: set the upgrade dialog's label to
  // versionLabel, its download's address and file, start that download and show the
  // dialog. The main window stays disabled until the dialog closes.
  virtual void StartProgramUpgrade(const std::string& versionLabel, const std::string& url,
                                   const std::string& filePath) = 0;
};

// Shows nothing: for a caller that wants only what the update does to the database.
class NullUpdateView : public UpdateView {
 public:
  void EnableMainWindow(bool) override {}
  void EnableScanAndUpdateButtons(bool) override {}
  void SetDateLabel(const std::string&) override {}
  void SetFirstStatusPanel(const std::string&) override {}
  void SetThirdStatusPanel(const std::string&) override {}
  void StartProgramUpgrade(const std::string&, const std::string&, const std::string&) override {}
};

}  // namespace sentrel
