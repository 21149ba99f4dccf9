/*
 * Carries the update process's view calls onto the main window's named controls and onto the
 * upgrade dialog, keeping no state of its own.
 */
#include "ui/main_window_update_view.h"

#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/upgrade_dialog.h"

namespace sentrel {

void MainWindowUpdateView::EnableMainWindow(bool enabled) { mainWindow_.SetEnabled(enabled); }

// Scan for viruses and Update always change together, as the report build also switches them.
void MainWindowUpdateView::EnableScanAndUpdateButtons(bool enabled) {
  mainWindow_.Get<Button>("Button4").SetEnabled(enabled);
  mainWindow_.Get<Button>("Button7").SetEnabled(enabled);
}

void MainWindowUpdateView::SetDateLabel(const std::string& text) { mainWindow_.Get<Label>("Label2").SetCaption(text); }

void MainWindowUpdateView::SetFirstStatusPanel(const std::string& text) {
  mainWindow_.Get<StatusBar>("sb1").SetPanelText(0, text);
}

// Panel 2 is the one the main window fills with the database date text.
void MainWindowUpdateView::SetThirdStatusPanel(const std::string& text) {
  mainWindow_.Get<StatusBar>("sb1").SetPanelText(2, text);
}

void MainWindowUpdateView::StartProgramUpgrade(const std::string& versionLabel, const std::string& url,
                                               const std::string& filePath) {
  upgradeDialog_.StartUpgrade(versionLabel, url, filePath);
}

}  // namespace sentrel
