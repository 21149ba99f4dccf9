/*
 * Adapts the main window's scan page to ScanView: alert lines live in the check list box List1,
 * log lines in Memo2 and status text in panel 0 of sb1, while the enable and visibility calls
 * switch the page's buttons or the whole form. Every indexed alert-line call goes through
 * ValidLine, so an index outside the list changes nothing and reads as unchecked. Timer1FixTimer
 * keeps no counter of its own: it zeroes and reads the form's elapsedSeconds and starts or stops
 * Timer1.
 */
#include "ui/scan_page_view.h"

#include "engine/app.h"
#include "report/log_upload.h"
#include "ui/buttons.h"
#include "ui/item_list.h"
#include "ui/main_window.h"
#include "ui/startup_list_page.h"
#include "ui/status_bar.h"
#include "ui/text_controls.h"
#include "ui/timer.h"
#include "update/update_check.h"

namespace sentrel {
namespace {

CheckListBox& List1(TForm1& form) { return form.Get<CheckListBox>("List1"); }

// For a list of 3 lines, indices 0 to 2 pass; -1 and 3 fail.
bool ValidLine(TForm1& form, int index) { return index >= 0 && index < List1(form).Count(); }

}  // namespace

ScanPageView::ScanPageView(App& app, TForm1& form) : app_(app), form_(form), sources_(app) {}

void ScanPageView::StartLogUpload() {
  // The log goes to the server whose list offered the upload, whatever is set now.
  const std::string server = app_.uploadServer.empty() ? UpdateBaseUrl(app_.GetPlatform()) : app_.uploadServer;
  // With no upload server recorded the update base URL is used instead; each progress text the
  // upload reports is shown through SetStatus.
  UploadLog(app_, server, [this](const std::string& text) { SetStatus(text); });
}

int ScanPageView::AlertLineCount() { return List1(form_).Count(); }

void ScanPageView::ClearAlertLines() { List1(form_).Clear(); }

void ScanPageView::AddAlertLine(const std::string& text, bool checked, bool enabled) {
  List1(form_).AddItem(ListItem{.caption = text, .checked = checked, .enabled = enabled});
}

void ScanPageView::DeleteAlertLine(int index) {
  if (ValidLine(form_, index)) List1(form_).RemoveItem(index);
}

// An index out of range reads as unchecked instead of failing.
bool ScanPageView::AlertLineChecked(int index) { return ValidLine(form_, index) && List1(form_).Item(index).checked; }

void ScanPageView::SetAlertLineText(int index, const std::string& text) {
  if (ValidLine(form_, index)) List1(form_).SetItemCaption(index, text);
}

void ScanPageView::ClearLog() { form_.Get<Memo>("Memo2").Clear(); }

void ScanPageView::AddLogLine(const std::string& line) { form_.Get<Memo>("Memo2").AddLine(line); }

void ScanPageView::SetStatus(const std::string& text) { form_.Get<StatusBar>("sb1").SetPanelText(0, text); }

// Undo last fix follows Quick scan: neither may start while a scan or a fix runs.
void ScanPageView::SetQuickScanEnabled(bool enabled) {
  form_.Get<Button>("Button1").SetEnabled(enabled);
  form_.Get<Button>("btnUndoFix").SetEnabled(enabled);
}

void ScanPageView::SetFixEnabled(bool enabled) { form_.SetFixEnabled(enabled); }

void ScanPageView::SetAbortEnabled(bool enabled) { form_.Get<Button>("Button3").SetEnabled(enabled); }

void ScanPageView::SetBackVisible(bool visible) { form_.Get<Button>("Button6").SetVisible(visible); }

void ScanPageView::SetMainWindowEnabled(bool enabled) { form_.SetEnabled(enabled); }

// Runs the startup page's Refresh, which reloads the startup records and rebuilds its list.
void ScanPageView::RefreshStartupList() { form_.StartupList().Button15Click(); }

// Only zeroes the counter; Timer1 keeps running until Stop is called.
void Timer1FixTimer::Reset() { form_.elapsedSeconds = 0; }

void Timer1FixTimer::Start() { form_.Get<Timer>("Timer1").Start(); }

void Timer1FixTimer::Stop() { form_.Get<Timer>("Timer1").Stop(); }

double Timer1FixTimer::Seconds() const { return form_.elapsedSeconds; }

}  // namespace sentrel
