/*
 * Resets, from the App's message table, the column heads of the main window's, the Quarantine
 * Manager's and the Runtime & Process Manager's lists, along with the latter's three tab captions,
 * and then has the report manager apply its own texts. Each list is looked up by its control name,
 * and its columns are captioned in order from index 0.
 */
#include "ui/message_captions.h"

#include "engine/app.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"
#include "ui/quarantine_manager.h"
#include "ui/report_manager.h"
#include "ui/runtime_manager.h"

#include <initializer_list>

namespace sentrel {
namespace {

// Captions only the first heads.size() columns, in order, and any further columns keep their
// captions. For example, {kColumnName, kColumnPath} on the manager's ListView6 sets columns 0 and
// 1. Get must find a ListView under that name.
void SetColumns(App& app, Form& form, const char* list, std::initializer_list<MessageId> heads) {
  ListView& view = form.Get<ListView>(list);
  int index = 0;
  for (MessageId head : heads) view.SetColumnCaption(index++, app.Message(head));
}

}  // namespace

void ApplyMessageCaptions(App& app, ProgramWindows& windows) {
  using enum MessageId;
  TForm1& main = windows.Main();
  SetColumns(app, main, "List2", {kTaskListColumn});
  SetColumns(app, main, "List3", {kStartupListColumnKey, kStartupListColumnValue});
  SetColumns(app, main, "ListView2", {kColumnName, kColumnPath, kColumnStatus, kColumnStartupType});

  SetColumns(app, windows.QuarantineManager(), "List1",
             {kQuarantineColumnFilename, kQuarantineColumnTask, kQuarantineColumnAdded});

  TfrmMain& manager = windows.RuntimeManager();
  for (const char* list : {"ListView1", "ListView3"})
    SetColumns(app, manager, list, {kColumnStartupItem, kColumnCommand, kColumnLocation});
  SetColumns(app, manager, "ListView2", {kColumnName, kColumnPath, kColumnStatus, kColumnStartupType});
  SetColumns(app, manager, "ListView6", {kColumnName, kColumnPath});
  for (const char* list : {"ListView4", "ListView5"}) SetColumns(app, manager, list, {kColumnItem});
  manager.Get<TabSheet>("TabSheet1").SetCaption(app.Message(kTabStartupPrograms));
  manager.Get<TabSheet>("TabSheet2").SetCaption(app.Message(kTabServicesManager));
  manager.Get<TabSheet>("TabSheet3").SetCaption(app.Message(kTabDriversAndIni));

  windows.ReportManager().ApplyTexts();
}

}  // namespace sentrel
