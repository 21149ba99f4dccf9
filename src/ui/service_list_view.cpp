#include "ui/service_list_view.h"

#include "core/text.h"
#include "engine/app.h"
#include "sysinfo/fixed_texts.h"
#include "sysinfo/service_control.h"
#include "ui/form.h"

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
  for (const ListItem& item : from.Items()) to.AddItem(item);
}

void AddServiceListFailureRow(ListView& list, std::string text) {
  ListItem item;
  item.subItems = {std::move(text)};
  list.AddItem(std::move(item));
}

bool ChangeServiceRowState(App& app, Form& form, Control* cursorOwner, ListView& list, int row, bool start,
                           const ServiceStateTexts& texts) {
  if (row < 0 || row >= list.Count()) return false;
  const ListItem& item = list.Item(row);
  if (static_cast<int>(item.subItems.size()) <= kServiceKeyNameColumn) return false;
  const std::string keyName = item.subItems[kServiceKeyNameColumn];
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
  list.SetEnabled(false);

  Services& services = app.GetPlatform().GetServices();
  const bool done = start ? StartServiceAndWait(services, keyName) : StopServiceAndWait(services, keyName);
  list.SetSubItem(row, kServiceStateColumn, done ? (start ? texts.running : texts.stopped) : remembered);

  list.SetEnabled(true);
  form.SetFocus(list);
  setCursor(Cursor::kDefault);
  return done;
}

void StopServiceByPath(App& app, ListView& list, std::string_view path) {
  if (path.empty()) return;
  const std::string lowerPath = ToLower1252(path);
  Services& services = app.GetPlatform().GetServices();
  for (int row = 0; row < list.Count(); ++row) {
    app.PumpMessages();
    // The list may have changed while the windows ran.
    if (row >= list.Count()) return;
    const ListItem& item = list.Item(row);
    if (item.subItems.empty() || !ToLower1252(item.subItems[kServicePathColumn]).starts_with(lowerPath)) continue;
    if (static_cast<int>(item.subItems.size()) <= kServiceKeyNameColumn) continue;
    if (!StopServiceAndWait(services, item.subItems[kServiceKeyNameColumn])) continue;
    list.SetSubItem(row, kServiceStateColumn, std::string(fixed_text::kServiceStopped));
    return;
  }
}

}  // namespace sentrel
