// The main window's startup list page: the string values under every key the startup
// base lists, with check boxes, Delete values, Refresh and Details. Its controls join the
// main window by their design names, in this order: Label4, Button14, Button15, Button16
// ("Back", left for the main window to wire), List3, xpButton14.
#pragma once

namespace sentrel {

class App;
class Control;
class Form;

class StartupListPage {
 public:
  // Adds the page's controls to form, inside page, and wires its buttons but Back.
  StartupListPage(App& app, Form& form, Control& page);

  // The window that Details shows, the Runtime & Process Manager; created after the main window.
  void SetRuntimeManager(Form* runtimeManager) { runtimeManager_ = runtimeManager; }

  // Refresh: rebuilds the list and the App's startup record list, and writes the startup
  // section of the report log while a report is being written.
  void Button15Click();
  // Delete values: deletes the values of the checked rows, then refreshes.
  void Button14Click();
  // Details: shows the Runtime & Process Manager.
  void xpButton14Click();

 private:
  App& app_;
  Form& form_;
  Form* runtimeManager_ = nullptr;
};

}  // namespace sentrel
