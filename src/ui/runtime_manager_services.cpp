// The "Services &Manager" tab of the Runtime & Process Manager. The protected service
// ("Halvorix") is never started, stopped or given another startup type from here.
#include "engine/app.h"
#include "engine/removal_session.h"
#include "sysinfo/fixed_texts.h"
#include "sysinfo/service_control.h"
#include "ui/controls.h"
#include "ui/runtime_manager.h"
#include "ui/service_list_view.h"

#include <string>

namespace sentrel {

namespace {

// A row can be controlled when it has its state, start type and key name, and is not
// the protected service.
bool IsControllable(const ListItem& row) {
  return static_cast<int>(row.subItems.size()) > kServiceKeyNameColumn && row.caption != kProtectedServiceName;
}

}  // namespace

void TfrmMain::ListView2SelectItem() { ChangeCmdStatus(ServiceList().SelectedIndex()); }

void TfrmMain::ChangeCmdStatus(int row) {
  auto& start = Get<Button>("cmdServiceStart");
  auto& stop = Get<Button>("cmdServiceStop");
  auto& restart = Get<Button>("cmdServiceRestart");
  auto& mode = Get<Button>("cmdServiceChangeStartupMode");
  ListView& list = ServiceList();
  const ListItem* item = (row >= 0 && row < list.Count()) ? &list.Item(row) : nullptr;
  if (item == nullptr || item->subItems.size() < 3) {
    for (Button* button : {&start, &stop, &restart, &mode}) button->SetEnabled(false);
    return;
  }
  const bool isProtected = item->caption == kProtectedServiceName;
  if (isProtected || item->subItems[kServiceStartTypeColumn] == fixed_text::kStartTypeDisabled) {
    start.SetEnabled(false);
    stop.SetEnabled(false);
    restart.SetEnabled(false);
    mode.SetEnabled(!isProtected);
    return;
  }
  // A listed service reads "Running"; one started here or on the main window reads the
  // language's word for it.
  const std::string& state = item->subItems[kServiceStateColumn];
  const bool running = state == fixed_text::kServiceRunning || state == app_.Message(MessageId::kServiceRunning);
  start.SetEnabled(!running);
  stop.SetEnabled(running);
  restart.SetEnabled(running);
  mode.SetEnabled(true);
}

// The buttons are off while the service changes and follow the row's new state after.
bool TfrmMain::ChangeServiceState(bool start) {
  ListView& list = ServiceList();
  const int row = list.SelectedIndex();
  if (row < 0 || !IsControllable(list.Item(row))) return false;
  ChangeCmdStatus(-1);
  bool done = ChangeServiceRowState(
      app_, *this, &Get<TabSheet>("TabSheet2"), list, row, start,
      {.running = app_.Message(MessageId::kServiceRunning), .stopped = app_.Message(MessageId::kServiceStopped)});
  ChangeCmdStatus(row);
  return done;
}

void TfrmMain::cmdServiceStartClick() { ChangeServiceState(/*start=*/true); }

void TfrmMain::cmdServiceStopClick() { ChangeServiceState(/*start=*/false); }

void TfrmMain::cmdServiceRestartClick() {
  ChangeServiceState(/*start=*/false);
  ChangeServiceState(/*start=*/true);
}

void TfrmMain::cmdServiceChangeStartupModeClick() {
  SetFocus(ServiceList());
  Get<PopupMenu>("PopupMenu2").Popup();
}

void TfrmMain::mnuServiceStartupTypeClick(ServiceStartType startType) {
  ListView& list = ServiceList();
  const int row = list.SelectedIndex();
  if (row < 0 || !IsControllable(list.Item(row))) return;
  const std::string keyName = list.Item(row).subItems[kServiceKeyNameColumn];
  const std::string remembered = list.Item(row).subItems[kServiceStartTypeColumn];
  std::unique_ptr<RemovalSession> session = BeginRemoval();
  if (!session) return;
  list.SetSubItem(row, kServiceStartTypeColumn, "");
  ChangeCmdStatus(-1);
  SetCursor(Cursor::kHourGlass);
  list.SetEnabled(false);

  // The start type as it was goes into the undo journal first; a refused change leaves nothing to undo.
  const bool done = session->SetServiceStartType(keyName, startType);
  session.reset();
  list.SetSubItem(row, kServiceStartTypeColumn, done ? std::string(ServiceStartTypeText(startType)) : remembered);

  ChangeCmdStatus(row);
  list.SetEnabled(true);
  SetFocus(list);
  SetCursor(Cursor::kDefault);
}

// The Properties dialog names the file without the ".exe" that the version check adds.
void TfrmMain::ListView2DblClick() {
  ListView& list = ServiceList();
  const ListItem* row = list.SelectedItem();
  if (row == nullptr || row->subItems.empty()) return;
  const std::string file = ServiceExecutableForProperties(row->subItems[kServicePathColumn]);
  if (file.empty()) return;
  list.SetCursor(Cursor::kHourGlass);
  app_.GetPlatform().GetShell().ShowProperties(file);
  // The dialog comes up from the shell's own thread; the windows stay alive meanwhile.
  app_.PumpMessages();
  list.SetCursor(Cursor::kDefault);
}

}  // namespace sentrel
