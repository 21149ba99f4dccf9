// The main window's services page: the service list with Stop, Start, Restart, Refresh
// and Details. Its controls join the main window by their design names, in this order:
// ListView2, xpButton8 ("Back", left for the main window to wire), xpButton9, xpButton10,
// xpButton11, xpButton12, xpButton13. This page protects no service.
#pragma once

namespace sentrel {

class App;
class Control;
class Form;
class ListView;
class TfrmMain;

class ServicesPage {
 public:
  // Adds the page's controls to form, inside page, and wires its buttons but Back.
  ServicesPage(App& app, Form& form, Control& page);

  // The Runtime & Process Manager, whose lists the refresh rebuilds too and which Details
  // shows; created after the main window.
  void SetRuntimeManager(TfrmMain* runtimeManager) { runtimeManager_ = runtimeManager; }
  ListView& ServiceList();

  // Refresh: rebuilds this list and the Runtime & Process Manager's lists.
  void xpButton12Click();
  void xpButton10Click();  // Start Service
  void xpButton9Click();   // Stop Service
  void xpButton11Click();  // Restart Service: stop, then start
  void xpButton13Click();  // Details

 private:
  void ChangeSelectedService(bool start);

  App& app_;
  Form& form_;
  TfrmMain* runtimeManager_ = nullptr;
};

}  // namespace sentrel
