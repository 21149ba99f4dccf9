/*
 * Builds the main window's startup list page and runs its buttons. Refresh makes the app reload
 * its startup records and lists each record's value name with its value data. Delete values asks
 * first, copies the name and data of every checked row, opens a RemovalSession, finds each pair
 * again among the app's records and deletes it through the session, showing a box for each failure
 * and one at the end, then ends the session and refreshes. Details shows the Runtime & Process
 * Manager once one is set.
 */
#include "ui/startup_list_page.h"

#include "engine/app.h"
#include "engine/removal_session.h"
#include "sysinfo/startup_entries.h"
#include "ui/button_designs.h"
#include "ui/controls.h"
#include "ui/main_window_box.h"

#include <string>
#include <utility>
#include <vector>

namespace sentrel {

StartupListPage::StartupListPage(App& app, Form& form, Control& page) : app_(app), form_(form) {
  form.Add<Label>(page, "Label4", "Startup files:").SetBounds({8, 8, 300, 16});
  AddButtons(form, &page,
             {{"Button14", "Delete values", {16, 248, 100, 25}, [this] { Button14Click(); }},
              {"Button15", "Refresh", {124, 248, 100, 25}, [this] { Button15Click(); }},
              {"Button16", "Back", {488, 248, 100, 25}}});
  auto& list = form.Add<ListView>(page, "List3", ListViewOptions{.checkBoxes = true});
  list.AddColumn("Program Key", 150);
  list.AddColumn("Program Value", 300);
  list.SetBounds({8, 28, 589, 212});
  AddButtons(form, &page, {{"xpButton14", "Details", {232, 248, 100, 25}, [this] { xpButton14Click(); }}});
}

void StartupListPage::Button15Click() {
  auto& list = form_.Get<ListView>("List3");
  list.Clear();
  // The records are reloaded first, so the rows follow the app's current records in their order.
  RefreshStartupRecords(app_);
  for (const StartupF& record : app_.startupRecords) {
    ListItem row;
    row.caption = record.valueName;
    row.subItems = {record.valueData};
    list.AddItem(std::move(row));
  }
}

void StartupListPage::Button14Click() {
  MessageAnswer answer = ShowMainWindowBox(app_, form_,
                                           {.text = app_.Message(MessageId::kDeleteValuesQuestion),
                                            .caption = app_.Message(MessageId::kQuestionCaption),
                                            .icon = MessageIcon::kQuestion,
                                            .buttons = MessageButtons::kYesNo});
  if (answer != MessageAnswer::kYes) return;

  auto& list = form_.Get<ListView>("List3");
  // Name and data are copied out before any deletion, as rows are matched to records by these two
  // texts, not by index.
  std::vector<std::pair<std::string, std::string>> checked;
  for (int index : list.CheckedIndices()) {
    const ListItem& row = list.Item(index);
    // A row without a value column is matched with empty data.
    checked.emplace_back(row.caption, row.subItems.empty() ? std::string() : row.subItems[0]);
  }
  std::unique_ptr<RemovalSession> session = RemovalSession::Begin(app_.GetPlatform(), "Startup list");
  // When no session can start, a warning box is shown and nothing is deleted.
  if (!session) {
    ShowMainWindowBox(app_, form_,
                      {.text = app_.Message(MessageId::kStateLockHeld),
                       .caption = app_.Message(MessageId::kErrorCaption),
                       .icon = MessageIcon::kWarning});
    return;
  }
  for (const auto& [name, data] : checked) {
    // Rows are found by name and data: of two equal values under different keys the
    // first key in the startup base's order is the one acted on.
    const StartupF* record = FindStartupRecord(app_.startupRecords, name, data);
    // A checked pair no longer among the records is passed over silently.
    if (record == nullptr) continue;
    switch (session->DeleteStartupValue(*record)) {
      case StartupValueDeletion::kKeyUnavailable:
        ShowMainWindowBox(app_, form_,
                          {.text = app_.Message(MessageId::kKeyValue) + name + app_.Message(MessageId::kDoesNotExist),
                           .caption = app_.Message(MessageId::kErrorCaption),
                           .icon = MessageIcon::kError});
        break;
      case StartupValueDeletion::kFailed:
        ShowMainWindowBox(app_, form_,
                          {.text = app_.Message(MessageId::kCannotDeleteValue) + name + "\r" + data,
                           .caption = app_.Message(MessageId::kErrorCaption),
                           .icon = MessageIcon::kError});
        break;
      case StartupValueDeletion::kDeleted:
      // A value already gone counts as deleted and shows no box.
      case StartupValueDeletion::kAlreadyGone:
        break;
    }
  }
  // Shown once after the loop, whether or not some values failed.
  ShowMainWindowBox(app_, form_,
                    {.text = app_.Message(MessageId::kValuesDeleted),
                     .caption = app_.Message(MessageId::kInformationCaption),
                     .icon = MessageIcon::kInformation});
  // The session ends before Refresh reads the records again.
  session.reset();
  Button15Click();
}

void StartupListPage::xpButton14Click() {
  // Does nothing while no Runtime & Process Manager is set.
  if (runtimeManager_ != nullptr) runtimeManager_->Show();
}

}  // namespace sentrel
