// The third tab of the Runtime & Process Manager: the keyboard class's upper filter
// drivers and the startup lines of "System.ini" and "Win.ini".
#include "core/prompter.h"
#include "engine/app.h"
#include "engine/removal_session.h"
#include "sysinfo/fixed_texts.h"
#include "sysinfo/ini_startup_lines.h"
#include "sysinfo/keyboard_filters.h"
#include "ui/controls.h"
#include "ui/fixed_texts.h"
#include "ui/runtime_manager.h"

#include <string>

namespace sentrel {

namespace {}  // namespace

// Each filter's name becomes the caption and its driver file the first sub-item. When there is
// none, a single placeholder row with no sub-items is added instead.
void TfrmMain::ScanKeyboardFilterDriver() {
  auto& list = Get<ListView>("ListView6");
  list.Clear();
  for (KeyboardFilter& filter : ListKeyboardFilters(app_.GetPlatform())) {
    ListItem row;
    row.caption = std::move(filter.name);
    row.subItems = {std::move(filter.driverFile)};
    list.AddItem(std::move(row));
  }
  if (list.Empty()) list.AddItem(std::string(fixed_text::kNoKeyboardFilter));
}

// Every other filter is written back as it was. The driver file is renamed only once the
// filter is gone from the class, so a refused write leaves the driver where it works.
void TfrmMain::DelKBf() {
  auto& list = Get<ListView>("ListView6");
  const ListItem* row = list.SelectedItem();
  // Nothing happens without a selected row that has a driver column, so the placeholder row is
  // ignored.
  if (row == nullptr || row->subItems.empty()) return;
  Registry& registry = app_.GetPlatform().GetRegistry();
  std::optional<std::string> data = ReadUpperFiltersData(registry);
  // If the UpperFilters data cannot be read, the method returns before asking the question.
  if (!data) return;
  // The row's texts are copied here because the rescan inside the callback clears the list and
  // would leave row dangling.
  const std::string caption = row->caption;
  const std::string driverFile = row->subItems[0];
  const std::string remaining = UpperFiltersWithout(*data, caption);
  MessageAnswer answer = app_.GetPrompter().Show({.text = fixed_text::DisableDriverQuestion(caption),
                                                  .caption = std::string(fixed_text::kCannotBeUndoneCaption),
                                                  .icon = MessageIcon::kQuestion,
                                                  .buttons = MessageButtons::kYesNo,
                                                  .defaultButton = MessageAnswer::kNo,
                                                  .owner = this});
  if (answer != MessageAnswer::kYes) return;
  std::unique_ptr<RemovalSession> session = BeginRemoval();
  if (!session) return;
  // The list is scanned again once written: the driver file is renamed only when its filter is gone.
  const bool written = session->RemoveKeyboardFilter(
      remaining, driverFile == fixed_text::kDriverFileNotFound ? std::string() : driverFile, [&] {
        // Success means the caption is gone from the rescanned list. A kDriverFileNotFound entry
        // is passed as an empty path.
        ScanKeyboardFilterDriver();
        return list.IndexOfCaption(caption) < 0;
      });
  // When the write fails, the list is rescanned anyway, so it shows the registry as it is now.
  if (!written) ScanKeyboardFilterDriver();
}

void TfrmMain::ScanSystemINI(std::string_view fileName) {
  std::optional<std::vector<IniStartupLine>> lines = ReadIniStartupLines(app_.GetPlatform().GetFileSystem(), fileName);
  // When the lines cannot be read, only the warning appears and the list keeps its old rows.
  if (!lines) {
    app_.GetPrompter().Show({.text = std::string(fixed_text::kNoWindowsFolder),
                             .caption = std::string(fixed_text::kIniBoxCaption),
                             .icon = MessageIcon::kWarning,
                             .owner = this});
    return;
  }
  // Any file name other than kSystemIniName fills ListView5.
  auto& list = Get<ListView>(fileName == kSystemIniName ? "ListView4" : "ListView5");
  list.Clear();
  for (IniStartupLine& line : *lines) {
    ListItem row;
    row.caption = std::move(line.text);
    row.checked = line.active;
    list.AddItem(std::move(row));
  }
  // Emptiness is tested before the placeholder is added. Check boxes go off on an empty list, so
  // the placeholder cannot be checked.
  const bool empty = list.Empty();
  if (empty) list.AddItem(std::string(fixed_text::kNoIniLine));
  list.SetCheckBoxes(!empty);
}

// Only the switched line changes; when the file cannot be replaced it stays whole and
// the person is told why.
void TfrmMain::ChangeLine(std::string_view fileName, std::string_view oldLine, std::string_view newLine) {
  FileSystem& files = app_.GetPlatform().GetFileSystem();
  std::unique_ptr<RemovalSession> session = BeginRemoval();
  if (!session) return;
  const IniChangeResult result = session->ChangeIniLine(fileName, oldLine, newLine);
  // The session ends before any box is shown, so no box is on screen while it is held.
  session.reset();
  std::string text;
  switch (result.status) {
    // A changed line and a line not found both end silently.
    case IniChangeStatus::kChanged:
    case IniChangeStatus::kLineNotFound:
      return;
    case IniChangeStatus::kNotRecorded:
      text = app_.Message(MessageId::kJournalRefused);
      break;
    case IniChangeStatus::kNoWindowsFolder:
      text = std::string(fixed_text::kNoWindowsFolder);
      break;
    case IniChangeStatus::kCannotRead:
      text = fixed_text::CannotReadIniFile(result.path);
      break;
    case IniChangeStatus::kCannotReplace: {
      // Unreadable attributes count as not read-only.
      std::optional<uint32_t> attributes = files.Attributes(result.path);
      bool readOnly = attributes && (*attributes & file_attribute::kReadOnly) != 0;
      text = fixed_text::CannotChangeIniFile(result.path, readOnly);
      break;
    }
  }
  app_.GetPrompter().Show(
      {.text = text, .caption = std::string(fixed_text::kIniBoxCaption), .icon = MessageIcon::kWarning, .owner = this});
}

void TfrmMain::IniListMouseUp(ListView& list, std::string_view fileName, int row) {
  // The check is ignored when the list has no check boxes or the row is out of range.
  if (!list.CheckBoxes() || row < 0 || row >= list.Count()) return;
  const ListItem& item = list.Item(row);
  const std::string caption = item.caption;
  const bool commented = caption.starts_with(';');
  // Only a mismatch acts. A checked ";run=a.exe" is written as "run=a.exe", and an unchecked
  // "run=a.exe" becomes ";run=a.exe"; a matching pair returns with no rescan.
  if (item.checked && commented) {
    list.Select(row);
    ChangeLine(fileName, caption, std::string_view(caption).substr(1));
  } else if (!item.checked && !commented) {
    list.Select(row);
    ChangeLine(fileName, caption, ";" + caption);
  } else {
    return;
  }
  // The list is rescanned after every attempted change, whatever its outcome, so the check marks
  // follow the file.
  ScanSystemINI(fileName);
  SetFocus(list);
}

void TfrmMain::ListView4MouseUp(int row) { IniListMouseUp(Get<ListView>("ListView4"), kSystemIniName, row); }

void TfrmMain::ListView5MouseUp(int row) { IniListMouseUp(Get<ListView>("ListView5"), kWinIniName, row); }

}  // namespace sentrel
