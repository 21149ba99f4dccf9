/*
 * Builds the main window's services page and runs its buttons. Refresh reads the services once
 * into ListView2 and, when a Runtime & Process Manager has been set, clears that window's list
 * beforehand and copies the same rows into it afterwards, or puts the failure row in both. Start,
 * Stop and Restart act on ListView2's selected row through ChangeServiceRowState with a null
 * cursor owner, so the hourglass shows over the whole form.
 */
#include "ui/services_page.h"

#include "engine/app.h"
#include "ui/button_designs.h"
#include "ui/controls.h"
#include "ui/runtime_manager.h"
#include "ui/service_list_view.h"

namespace sentrel {

ServicesPage::ServicesPage(App& app, Form& form, Control& page) : app_(app), form_(form) {
  auto& list = form.Add<ListView>(
      page, "ListView2",
      ListViewOptions{.gridLines = true, .rowSelect = true, .readOnly = true, .sortByCaption = true});
  list.AddColumn("Name", 130);
  list.AddColumn("Path", 280);
  list.AddColumn("Status", 60);
  list.AddColumn("StartupType", 85);  // the header's own text needs more than 70
  list.SetBounds({8, 8, 589, 232});
  // One row, left to right in creation order, each as wide as its longer captions need
  // (the German "Dienst neu starten" most of all).
  const int widths[] = {80, 96, 92, 106, 92, 80};
  int left = 8;
  // Returns the bounds at the current left edge, then moves left past this width and a 6 pixel
  // gap: place(0) gives left 8 width 80, place(1) left 94 width 96, place(2) left 196.
  auto place = [&](int index) {
    const Rect bounds{left, 248, widths[index], 25};
    left += widths[index] + 6;
    return bounds;
  };
  // The declarators run left to right, so this order of place calls is the buttons' order on
  // screen.
  const Rect back = place(0), stop = place(1), start = place(2), restart = place(3), refresh = place(4),
             details = place(5);
  AddButtons(form, &page,
             {{"xpButton8", "Back", back},
              {"xpButton9", "Stop Service", stop, [this] { xpButton9Click(); }},
              {"xpButton10", "Start Service", start, [this] { xpButton10Click(); }},
              {"xpButton11", "Restart Service", restart, [this] { xpButton11Click(); }},
              {"xpButton12", "Refresh", refresh, [this] { xpButton12Click(); }},
              {"xpButton13", "Details", details, [this] { xpButton13Click(); }}});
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
  AddServiceListFailureRow(own, app_.Message(MessageId::kCannotGetServiceList));
  if (other != nullptr) AddServiceListFailureRow(*other, app_.Message(MessageId::kCannotGetServiceList));
}

void ServicesPage::ChangeSelectedService(bool start) {
  ListView& list = ServiceList();
  // With nothing selected the negative index makes ChangeServiceRowState return false without
  // touching the list.
  ChangeServiceRowState(
      app_, form_, nullptr, list, list.SelectedIndex(), start,
      {.running = app_.Message(MessageId::kServiceRunning), .stopped = app_.Message(MessageId::kServiceStopped)});
}

void ServicesPage::xpButton10Click() { ChangeSelectedService(/*start=*/true); }

void ServicesPage::xpButton9Click() { ChangeSelectedService(/*start=*/false); }

void ServicesPage::xpButton11Click() {
  ChangeSelectedService(/*start=*/false);
  ChangeSelectedService(/*start=*/true);
}

void ServicesPage::xpButton13Click() {
  // Does nothing until SetRuntimeManager has given it a window.
  if (runtimeManager_ != nullptr) runtimeManager_->Show();
}

}  // namespace sentrel
