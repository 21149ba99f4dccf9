#include "ui/services_page.h"

#include "engine/app.h"
#include "ui/controls.h"
#include "ui/service_list_view.h"
#include "ui/runtime_manager.h"

namespace sentrel {

ServicesPage::ServicesPage(App& app, Form& form, Control& page) : app_(app), form_(form) {
  auto& list = form.Add<ListView>(
      page, "ListView2",
      ListViewOptions{.gridLines = true, .rowSelect = true, .readOnly = true, .sortByCaption = true});
  list.AddColumn("Name", 130);
  list.AddColumn("Path", 280);
  list.AddColumn("Status", 60);
  list.AddColumn("StartupType", 70);
  list.SetBounds({8, 8, 589, 232});
  struct ButtonSpec {
    const char* name;
    const char* caption;
    void (ServicesPage::*handler)();
  };
  const ButtonSpec buttons[] = {{"xpButton8", "Back", nullptr},
                                {"xpButton9", "Stop Service", &ServicesPage::xpButton9Click},
                                {"xpButton10", "Start Service", &ServicesPage::xpButton10Click},
                                {"xpButton11", "Restart Service", &ServicesPage::xpButton11Click},
                                {"xpButton12", "Refresh", &ServicesPage::xpButton12Click},
                                {"xpButton13", "Details", &ServicesPage::xpButton13Click}};
  int left = 8;
  for (const ButtonSpec& spec : buttons) {
    auto& button = form.Add<Button>(page, spec.name, spec.caption);
    button.SetBounds({left, 248, 92, 25});
    left += 98;
    if (spec.handler != nullptr) button.onClick = [this, handler = spec.handler] { (this->*handler)(); };
  }
}

ListView& ServicesPage::ServiceList() { return form_.Get<ListView>("ListView2"); }

void ServicesPage::xpButton12Click() {
  ListView& own = ServiceList();
  own.Clear();
  ListView* other = runtimeManager_ != nullptr ? &runtimeManager_->ServiceList() : nullptr;
  if (other != nullptr) {
    other->Clear();
    runtimeManager_->ReloadForServiceRefresh();
  }
  if (FillServiceList(app_, own)) {
    if (other != nullptr) CopyServiceRows(own, *other);
    return;
  }
  AddServiceListFailureRow(own, app_.Message(111));
  if (other != nullptr) AddServiceListFailureRow(*other, app_.Message(111));
}

void ServicesPage::ChangeSelectedService(bool start) {
  ListView& list = ServiceList();
  ChangeServiceRowState(app_, form_, nullptr, list, list.SelectedIndex(), start,
                        {.running = app_.Message(112), .stopped = app_.Message(113)});
}

void ServicesPage::xpButton10Click() { ChangeSelectedService(/*start=*/true); }

void ServicesPage::xpButton9Click() { ChangeSelectedService(/*start=*/false); }

void ServicesPage::xpButton11Click() {
  ChangeSelectedService(/*start=*/false);
  ChangeSelectedService(/*start=*/true);
}

void ServicesPage::xpButton13Click() {
  if (runtimeManager_ != nullptr) runtimeManager_->Show();
}

}  // namespace sentrel
