// The Runtime & Process Manager (TfrmMain): three tabs, "&Startup Programs" (the Run and
// RunServices entries, which can be disabled into their "_Bak" keys and enabled again,
// and the Startup folders), "Services &Manager" (the service list with start, stop,
// restart and startup type) and the keyboard filter drivers with the startup lines of
// "System.ini" and "Win.ini". It is created at program start, fills its lists then, and
// is only hidden when closed.
//
// Its lists by design name: ListView1 registry entries, ListView3 Startup folder items,
// ListView2 services, ListView6 keyboard filter drivers, ListView4 "System.ini",
// ListView5 "Win.ini". Every list but ListView2 is mouse-only: the window layer drops
// key presses there, so check marks change only by mouse.
#pragma once

#include "platform/services.h"
#include "ui/form.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace sentrel {

class RemovalSession;

// What the undo journal names as the remover of what this window removes.
inline constexpr std::string_view kRuntimeManagerJournalSource = "Runtime & Process Manager";

class App;
class ListView;
class PageControl;
class TabSheet;

class TfrmMain : public Form {
 public:
  // The number of the window message that ends the program.
  static constexpr unsigned kTerminateMessage = 1033;

  // mainWindowServiceList is the main window's service list, which the first fill of the
  // service list is copied to; it may be nothing.
  TfrmMain(App& app, ListView* mainWindowServiceList);

  // Everything the window fills when it is created.
  void FormCreate();
  // What the main window's service refresh rebuilds here before it fills the services:
  // the message hook, the startup programs, the keyboard filter drivers and both INI lists.
  void ReloadForServiceRefresh();
  ListView& ServiceList();

  // The window-message hook: message 1033 ends the program (exit code 0).
  void InstallMessageHook();
  bool TrapMSG(unsigned message);

  // "&Startup Programs".
  void LoadStartupPrograms();
  void LoadFromReg(std::string_view code);
  void LoadFromDir(std::string_view code);
  void ChangeReg(int row, bool remove);
  void ListView1MouseUp(int row);
  void PopupMenu1Popup();
  void mnuDelClick();
  void mnuInfClick();

  // "Services &Manager".
  void ListView2SelectItem();
  void ChangeCmdStatus(int row);
  void cmdServiceStartClick();
  void cmdServiceStopClick();
  void cmdServiceRestartClick();
  void cmdServiceChangeStartupModeClick();
  void mnuServiceStartupTypeClick(ServiceStartType startType);
  void ListView2DblClick();

  // Keyboard filter drivers, "System.ini" and "Win.ini".
  void ScanKeyboardFilterDriver();
  void DelKBf();
  void ScanSystemINI(std::string_view fileName);
  void ChangeLine(std::string_view fileName, std::string_view oldLine, std::string_view newLine);
  void ListView4MouseUp(int row);
  void ListView5MouseUp(int row);

 private:
  void BuildStartupTab(PageControl& pages);
  void BuildServicesTab(PageControl& pages);
  void BuildDriversTab(PageControl& pages);
  void BuildMenus();
  void FillServicesOnCreate();
  // The image of a program's first icon, or image 0 when the file is not there.
  int IconImageOf(const std::string& path);
  bool ChangeServiceState(bool start);
  void IniListMouseUp(ListView& list, std::string_view fileName, int row);
  // Asks the question of a removal from a list, owned by this window; true on Yes.
  bool ConfirmRemoval(const std::string& text);
  // The session a removal runs in; nothing, with a box owned by this window saying why, while another
  // window or console of the program changes its state.
  std::unique_ptr<RemovalSession> BeginRemoval();

  App& app_;
  ListView* mainWindowServiceList_;
  bool registryListEmpty_ = true;
  std::map<std::string, int> iconImages_;
};

}  // namespace sentrel
