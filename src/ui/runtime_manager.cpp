/*
 * Builds the Runtime & Process Manager window and fills its lists. The constructor adds the image
 * list, the page control, the three tabs and the popup menus, then calls FormCreate, which
 * installs the message hook and loads every list. The image list starts with the seven window
 * images of kImageResources. IconImageOf appends program icons after those and caches each icon's
 * index by path in iconImages_. The service list is filled only at creation, into this window's
 * list, and copied to the main window's list when one was given. ConfirmRemoval and BeginRemoval
 * are shared helpers for the removals done from the lists.
 */
#include "ui/runtime_manager.h"

#include "core/prompter.h"
#include "engine/app.h"
#include "engine/removal_session.h"
#include "paths/file_info.h"
#include "sysinfo/fixed_texts.h"
#include "sysinfo/ini_startup_lines.h"
#include "ui/button_designs.h"
#include "ui/controls.h"
#include "ui/fixed_texts.h"
#include "ui/service_list_view.h"

namespace sentrel {

namespace {

// The window's own images, by index: item images of the lists, 3 a service and 6 a
// service whose file is not Microsoft's. Icons of programs are appended after them.
constexpr const char* kImageResources[] = {"rtpm_program", "rtpm_folder",   "rtpm_driver",       "rtpm_service",
                                           "rtpm_ini",     "rtpm_registry", "rtpm_service_nonms"};

}  // namespace

// Order matters: the image list must exist before the tabs, because BuildStartupTab and
// BuildServicesTab look it up by name. FormCreate runs last because it fills lists that only the
// Build calls create.
TfrmMain::TfrmMain(App& app, ListView* mainWindowServiceList)
    : Form("TfrmMain", "Runtime & Process Manager",
           {.clientWidth = 640,
            .clientHeight = 440,
            .position = FormPosition::kScreenCenter,
            .resizable = false,
            .maximizeBox = false}),
      app_(app),
      mainWindowServiceList_(mainWindowServiceList) {
  // Images 0 to 6 are added in the order of kImageResources, so index 3 is a service and 6 a
  // non-Microsoft service.
  auto& images = Add<ImageList>("ImageList1");
  for (const char* resource : kImageResources) images.AddResource(resource);
  auto& pages = Add<PageControl>("PageControl1");
  pages.SetBounds({4, 4, 632, 432});
  BuildStartupTab(pages);
  BuildServicesTab(pages);
  BuildDriversTab(pages);
  BuildMenus();
  FormCreate();
}

void TfrmMain::BuildStartupTab(PageControl& pages) {
  auto& tab = Add<TabSheet>(pages, "TabSheet1", "&Startup Programs");
  auto& images = Get<ImageList>("ImageList1");
  Add<Label>(tab, "Label1", "NOTE: Some changes will not take effect until the Computer is restarted.")
      .SetBounds({8, 384, 600, 16});
  Add<Label>(tab, "Label11", "Registry:").SetBounds({8, 4, 200, 16});
  auto& registry =
      Add<ListView>(tab, "ListView1", ListViewOptions{.checkBoxes = true, .rowSelect = true, .mouseOnly = true});
  // Wide enough for the "No startup program found!" row beside its image.
  registry.AddColumn("Startup Item", 190);
  registry.AddColumn("Command", 335);
  registry.AddColumn("Location", 60);
  registry.SetImages(&images);
  registry.SetBounds({8, 22, 608, 190});
  // A check-mark change in the registry list passes the row index to ListView1MouseUp. The Startup
  // folder list below has no check boxes and no such handler.
  registry.onItemCheck = [this](int row) { ListView1MouseUp(row); };
  Add<Label>(tab, "Label12", "Startup Folder:").SetBounds({8, 218, 200, 16});
  auto& folders = Add<ListView>(tab, "ListView3", ListViewOptions{.rowSelect = true, .mouseOnly = true});
  folders.AddColumn("Startup Item", 190);
  folders.AddColumn("Command", 335);
  folders.AddColumn("Location", 60);
  folders.SetImages(&images);
  folders.SetBounds({8, 236, 608, 142});
}

void TfrmMain::BuildServicesTab(PageControl& pages) {
  auto& tab = Add<TabSheet>(pages, "TabSheet2", "Services &Manager");
  Add<Label>(tab, "Label4",
             "NOTE: Some Non-Microsoft Services may be Parts of SpyWare. To test a Service is a SpyWare or not, do the "
             "following steps:")
      .SetBounds({8, 2, 608, 30});  // two lines: the note does not fit in one
  Add<Label>(tab, "Label5", "1. Run Halvorix software.").SetBounds({8, 32, 300, 16});
  // Room for a longer word than "NOTE:" (the German "HINWEIS:").
  Add<Label>(tab, "Label17", "NOTE:").SetBounds({8, 50, 56, 16});
  Add<Image>(tab, "Image1", kImageResources[6]).SetBounds({66, 48, 16, 16});
  Add<Label>(tab, "Label18", "= Non-Microsoft Service").SetBounds({86, 50, 260, 16});
  // Unlike the other lists, this one is not mouse-only, so keys work here; it is read-only, has
  // grid lines and sorts by caption.
  auto& list = Add<ListView>(
      tab, "ListView2", ListViewOptions{.gridLines = true, .rowSelect = true, .readOnly = true, .sortByCaption = true});
  list.AddColumn("Name", 130);
  list.AddColumn("Path", 280);
  list.AddColumn("Status", 60);
  list.AddColumn("StartupType", 85);  // the header's own text needs more than 70
  list.SetImages(&Get<ImageList>("ImageList1"));
  list.SetBounds({8, 68, 608, 310});
  // The index and selected flag are dropped; ListView2SelectItem is called without them.
  list.onSelectItem = [this](int, bool) { ListView2SelectItem(); };
  list.onDblClick = [this] { ListView2DblClick(); };
  // Buttons are 110 wide with 118 between their left edges. For index 3, x = 8 + 3·118 = 362, so
  // the last button ends at 472, inside the 608-wide area the list uses.
  auto place = [](int index) { return Rect{8 + index * 118, 384, 110, 25}; };
  AddButtons(
      *this, &tab,
      {{"cmdServiceRestart", "Restart Service", place(0), [this] { cmdServiceRestartClick(); }},
       {"cmdServiceStop", "Stop Service", place(1), [this] { cmdServiceStopClick(); }},
       {"cmdServiceStart", "Start Service", place(2), [this] { cmdServiceStartClick(); }},
       {"cmdServiceChangeStartupMode", "Startup mode", place(3), [this] { cmdServiceChangeStartupModeClick(); }}});
  // Runs only after AddButtons, so the four service buttons exist when it runs; row -1 is passed
  // before any service row is loaded.
  ChangeCmdStatus(-1);
}

void TfrmMain::BuildDriversTab(PageControl& pages) {
  // "&&" puts a literal ampersand in the tab caption; the single "&" marks the K accelerator.
  auto& tab = Add<TabSheet>(pages, "TabSheet3", "&Keyboard Filter Drivers / Win.ini && System.ini (Special key)");
  Add<Label>(tab, "Label2",
             "NOTE: Some Keyboard Filter Drivers is Parts of Spyware. In Standard Windows OS, there is no Keyboard "
             "Filter Driver. You should remove all Keyboard Filter Drivers in your Computer!")
      .SetBounds({8, 4, 608, 30});
  Add<Label>(tab, "Label3",
             "NOTE: Some Drivers maybe Parts of SpyWare. You should disable all unknown Drivers in your Computer!")
      .SetBounds({8, 368, 608, 30});  // two lines, as a longer caption (the German one) needs
  Add<Label>(tab, "Label8", "Keyboard Filter Driver:").SetBounds({8, 38, 200, 16});
  auto& drivers = Add<ListView>(tab, "ListView6", ListViewOptions{.rowSelect = true, .mouseOnly = true});
  // Wide enough for the "No Keyboard Filter driver found!" row.
  drivers.AddColumn("Name", 200);
  drivers.AddColumn("Path", 385);
  drivers.SetBounds({8, 56, 608, 120});
  Add<Label>(tab, "Label9", "System.ini:").SetBounds({8, 182, 200, 16});
  auto& systemIni =
      Add<ListView>(tab, "ListView4", ListViewOptions{.checkBoxes = true, .rowSelect = true, .mouseOnly = true});
  systemIni.AddColumn("Item", 260);
  systemIni.SetBounds({8, 200, 300, 164});
  // ScanSystemINI turns these check boxes off when the file has no startup lines, and
  // IniListMouseUp then ignores clicks.
  systemIni.onItemCheck = [this](int row) { ListView4MouseUp(row); };
  Add<Label>(tab, "Label10", "Win.ini:").SetBounds({316, 182, 200, 16});
  auto& winIni =
      Add<ListView>(tab, "ListView5", ListViewOptions{.checkBoxes = true, .rowSelect = true, .mouseOnly = true});
  winIni.AddColumn("Item", 260);
  winIni.SetBounds({316, 200, 300, 164});
  winIni.onItemCheck = [this](int row) { ListView5MouseUp(row); };
}

void TfrmMain::BuildMenus() {
  // One menu is shared by ListView1, ListView3 and ListView6, which are attached at the end of
  // this method; PopupMenu1Popup runs before it opens.
  auto& listMenu = Add<PopupMenu>("PopupMenu1");
  listMenu.onPopup = [this] { PopupMenu1Popup(); };
  Add<MenuItem>(listMenu, "mnuInf", "&Detail Information").onClick = [this] { mnuInfClick(); };
  // A "-" caption makes this item a separator between the two commands.
  Add<MenuItem>(listMenu, "N1", "-");
  Add<MenuItem>(listMenu, "mnuDel", "&Remove from Startup List").onClick = [this] { mnuDelClick(); };
  for (const char* list : {"ListView1", "ListView3", "ListView6"}) Get<ListView>(list).SetPopupMenu(&listMenu);

  // This start-type menu is not attached to any list here; each item passes its own
  // ServiceStartType to one handler.
  auto& startupTypeMenu = Add<PopupMenu>("PopupMenu2");
  Add<MenuItem>(startupTypeMenu, "mnuAutomatic", "&Automatic").onClick = [this] {
    mnuServiceStartupTypeClick(ServiceStartType::Automatic);
  };
  Add<MenuItem>(startupTypeMenu, "mnuManual", "&Manual").onClick = [this] {
    mnuServiceStartupTypeClick(ServiceStartType::Manual);
  };
  Add<MenuItem>(startupTypeMenu, "mnuDisabled", "&Disabled").onClick = [this] {
    mnuServiceStartupTypeClick(ServiceStartType::Disabled);
  };
}

ListView& TfrmMain::ServiceList() { return Get<ListView>("ListView2"); }

// Order: the hook, the startup programs, the keyboard filters, System.ini then Win.ini, and the
// services last.
void TfrmMain::FormCreate() {
  InstallMessageHook();
  LoadStartupPrograms();
  ScanKeyboardFilterDriver();
  ScanSystemINI(kSystemIniName);
  ScanSystemINI(kWinIniName);
  FillServicesOnCreate();
}

// Repeats FormCreate except FillServicesOnCreate, because the main window's refresh fills the
// services itself.
void TfrmMain::ReloadForServiceRefresh() {
  InstallMessageHook();
  LoadStartupPrograms();
  ScanKeyboardFilterDriver();
  ScanSystemINI(kSystemIniName);
  ScanSystemINI(kWinIniName);
}

// This window's list is filled first and copied to the main window's.
void TfrmMain::FillServicesOnCreate() {
  // Both lists are cleared first, so a failed fill leaves only the failure row in each.
  ListView& own = ServiceList();
  own.Clear();
  if (mainWindowServiceList_ != nullptr) mainWindowServiceList_->Clear();
  if (FillServiceList(app_, own)) {
    if (mainWindowServiceList_ != nullptr) CopyServiceRows(own, *mainWindowServiceList_);
    return;
  }
  // On failure, each list gets its own failure row rather than a copy.
  AddServiceListFailureRow(own, std::string(fixed_text::kServiceListFailure));
  if (mainWindowServiceList_ != nullptr)
    AddServiceListFailureRow(*mainWindowServiceList_, std::string(fixed_text::kServiceListFailure));
}

void TfrmMain::InstallMessageHook() {
  // Assigning replaces any earlier hook, so repeated calls from ReloadForServiceRefresh never
  // stack handlers.
  onWindowMessage = [this](unsigned message) { return TrapMSG(message); };
}

// Returns true only for kTerminateMessage, after asking the app to terminate with code 0; every
// other message gets false.
bool TfrmMain::TrapMSG(unsigned message) {
  if (message != kTerminateMessage) return false;
  app_.Terminate(0);
  return true;
}

int TfrmMain::IconImageOf(const std::string& path) {
  // Image 0, the program image, is returned for an empty path or a missing file, and nothing is
  // cached for them.
  if (path.empty() || !IsFilePresent(app_.GetPlatform().GetFileSystem(), path)) return 0;
  // One image per file, however often the lists are loaded again.
  auto known = iconImages_.find(path);
  // Loading the same path again returns the cached index. The image list grows once per file,
  // however often the lists are reloaded.
  if (known != iconImages_.end()) return known->second;
  // New icons come after the seven fixed images, so the first program icon gets index 7.
  int image = Get<ImageList>("ImageList1").AddIconOf(path);
  iconImages_.emplace(path, image);
  return image;
}

bool TfrmMain::ConfirmRemoval(const std::string& text) {
  MessageAnswer answer = app_.GetPrompter().Show({.text = text,
                                                  .caption = std::string(fixed_text::kCannotBeUndoneCaption),
                                                  .icon = MessageIcon::kQuestion,
                                                  .buttons = MessageButtons::kYesNo,
                                                  .defaultButton = MessageAnswer::kNo,
                                                  .owner = this});
  // Only Yes confirms. No is the default button, so pressing Enter declines.
  return answer == MessageAnswer::kYes;
}

std::unique_ptr<RemovalSession> TfrmMain::BeginRemoval() {
  // The session is named with kRuntimeManagerJournalSource, which the undo journal records as the
  // remover.
  std::unique_ptr<RemovalSession> session =
      RemovalSession::Begin(app_.GetPlatform(), std::string(kRuntimeManagerJournalSource));
  if (session) return session;
  // When no session is available, a warning with the kStateLockHeld message is shown, captioned
  // with this window's caption. Callers must return on the null result.
  app_.GetPrompter().Show({.text = app_.Message(MessageId::kStateLockHeld),
                           .caption = Caption(),
                           .icon = MessageIcon::kWarning,
                           .owner = this});
  return nullptr;
}

}  // namespace sentrel
