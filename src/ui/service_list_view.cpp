/*
 * Fills a service ListView and acts on its rows, whose subitems hold path, state, start type and
 * key name at the columns named by the kService constants. Filling turns each ServiceRow that
 * ListServiceRows delivers into a list item, and hands it a callback that pumps the app's
 * messages. Starting, stopping and the stop by program path all address the service by the row's
 * key name, and wait for it through StartServiceAndWait or StopServiceAndWait before the state
 * column is rewritten.
 */
#include "ui/service_list_view.h"

#include "core/text.h"
#include "engine/app.h"
#include "sysinfo/fixed_texts.h"
#include "sysinfo/service_control.h"
#include "sysinfo/startup_programs.h"
#include "ui/form.h"

#include <algorithm>

namespace sentrel {

bool FillServiceList(App& app, ListView& list) {
  return ListServiceRows(
      app.GetPlatform(), [&app] { app.PumpMessages(); },
      [&list](ServiceRow row) {
        ListItem item;
        item.caption = std::move(row.caption);
        item.subItems = std::move(row.subItems);
        item.imageIndex = row.image;
        list.AddItem(std::move(item));
      });
}

void CopyServiceRows(const ListView& from, ListView& to) {
  // Appends without clearing the target first, so any rows already in it stay.
  for (const ListItem& item : from.Items()) to.AddItem(item);
}

void AddServiceListFailureRow(ListView& list, std::string text) {
  ListItem item;
  // The failure row has an empty caption; its text sits in the first subitem.
  item.subItems = {std::move(text)};
  list.AddItem(std::move(item));
}

bool ChangeServiceRowState(App& app, Form& form, Control* cursorOwner, ListView& list, int row, bool start,
                           const ServiceStateTexts& texts) {
  if (row < 0 || row >= list.Count()) return false;
  const ListItem& item = list.Item(row);
  if (static_cast<int>(item.subItems.size()) <= kServiceKeyNameColumn) return false;
  const std::string keyName = item.subItems[kServiceKeyNameColumn];
  // Kept so that a failed start or stop can put the state text back.
  const std::string remembered = item.subItems[kServiceStateColumn];

  auto setCursor = [&](Cursor cursor) {
    if (cursorOwner != nullptr) {
      cursorOwner->SetCursor(cursor);
    } else {
      form.SetCursor(cursor);
    }
  };
  list.SetSubItem(row, kServiceStateColumn, "");
  setCursor(Cursor::kHourGlass);
  // Disabled while the call waits, so no other row can be acted on meanwhile.
  list.SetEnabled(false);

  Services& services = app.GetPlatform().GetServices();
  const bool done = start ? StartServiceAndWait(services, keyName) : StopServiceAndWait(services, keyName);
  list.SetSubItem(row, kServiceStateColumn, done ? (start ? texts.running : texts.stopped) : remembered);

  list.SetEnabled(true);
  // The list is enabled again before the focus call, since a disabled control cannot take focus.
  form.SetFocus(list);
  setCursor(Cursor::kDefault);
  return done;
}

bool StopServiceOfImage(App& app, ListView& list, std::string_view path) {
  if (path.find('\\') == std::string_view::npos) return false;
  // The one row whose service runs the file itself, found before anything stops: a program shared by
  // several services (a service host) is not one service's, and none of them is stopped for it.
  int found = -1;
  for (int row = 0; row < list.Count(); ++row) {
    const ListItem& item = list.Item(row);
    // Rows too short to hold both columns, such as a failure row with one subitem, are skipped.
    if (static_cast<int>(item.subItems.size()) <= std::max(kServicePathColumn, kServiceKeyNameColumn)) continue;
    if (item.subItems[kServiceKeyNameColumn].empty()) continue;
    if (!EqualsNoCase(ProgramFileOfCommand(item.subItems[kServicePathColumn]), path)) continue;
    // A second match ends the search with false, e.g. rows 2 and 5 naming the same program.
    if (found >= 0) return false;
    found = row;
  }
  if (found < 0) return false;
  const std::string keyName = list.Item(found).subItems[kServiceKeyNameColumn];
  // A stop that fails leaves every row unchanged.
  if (!StopServiceAndWait(app.GetPlatform().GetServices(), keyName)) return false;
  // The list may have changed while the windows ran: the row is found again by its key name.
  for (int row = 0; row < list.Count(); ++row) {
    const ListItem& item = list.Item(row);
    if (static_cast<int>(item.subItems.size()) > kServiceKeyNameColumn &&
        item.subItems[kServiceKeyNameColumn] == keyName) {
      list.SetSubItem(row, kServiceStateColumn, app.Message(MessageId::kServiceStopped));
    }
  }
  return true;
}

}  // namespace sentrel
