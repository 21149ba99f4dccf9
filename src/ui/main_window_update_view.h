// The main window as the update check sees it: the window itself, its "Scan for viruses"
// and "Update" buttons, the date label of the first page, panels 1 and 3 of sb1, and the
// upgrade dialog that a Yes to the program upgrade opens.
#pragma once

#include "update/update_view.h"

#include <string>

namespace sentrel {

class TForm1;
class TForm4;

class MainWindowUpdateView : public UpdateView {
 public:
  MainWindowUpdateView(TForm1& mainWindow, TForm4& upgradeDialog)
      : mainWindow_(mainWindow), upgradeDialog_(upgradeDialog) {}

  void EnableMainWindow(bool enabled) override;
  void EnableScanAndUpdateButtons(bool enabled) override;
  void SetDateLabel(const std::string& text) override;
  void SetFirstStatusPanel(const std::string& text) override;
  void SetThirdStatusPanel(const std::string& text) override;
  void StartProgramUpgrade(const std::string& versionLabel, const std::string& url,
                           const std::string& filePath) override;

 private:
  TForm1& mainWindow_;
  TForm4& upgradeDialog_;
};

}  // namespace sentrel
