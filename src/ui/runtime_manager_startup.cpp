// The "&Startup Programs" tab of the Runtime & Process Manager and the pop-up menu its
// lists share with the keyboard filter driver list.
#include "core/prompter.h"
#include "engine/app.h"
#include "engine/removal_session.h"
#include "sysinfo/fixed_texts.h"
#include "sysinfo/startup_programs.h"
#include "ui/controls.h"
#include "ui/fixed_texts.h"
#include "ui/runtime_manager.h"

#include <string>

namespace sentrel {

namespace {

// The row data that records where a registry entry lies now: in its live key.
constexpr std::string_view kEnabledMarker = "enabled";

constexpr int kCommandColumn = 0;
constexpr int kCodeColumn = 1;
constexpr int kFileColumn = 2;
// No column, set by a move: the value's name in the key where the entry lies now, which
// differs from the caption when a value of that name was there already.
constexpr int kStoredNameColumn = 3;

const std::string* SubItemOf(const ListItem& item, int column) {
  if (column >= static_cast<int>(item.subItems.size())) return nullptr;
  return &item.subItems[column];
}

}  // namespace

void TfrmMain::LoadStartupPrograms() {
  auto& registry = Get<ListView>("ListView1");
  registry.Clear();
  registryListEmpty_ = false;
  for (std::string_view code : kRegistryStartupCodes) LoadFromReg(code);
  registryListEmpty_ = registry.Empty();
  if (registryListEmpty_) registry.AddItem(std::string(fixed_text::kNoStartupProgram));
  registry.SetCheckBoxes(!registryListEmpty_);

  auto& folders = Get<ListView>("ListView3");
  folders.Clear();
  for (std::string_view code : kFolderStartupCodes) LoadFromDir(code);
  if (folders.Empty()) folders.AddItem(std::string(fixed_text::kNoStartupProgram));
}

void TfrmMain::LoadFromReg(std::string_view code) {
  auto& list = Get<ListView>("ListView1");
  for (StartupProgram& program : LoadRegistryStartupPrograms(app_.GetPlatform().GetRegistry(), code)) {
    const bool enabled = !IsDisabledCode(code);
    ListItem row;
    row.caption = std::move(program.name);
    row.imageIndex = IconImageOf(program.programFile);
    row.subItems = {std::move(program.command), std::move(program.code), std::move(program.programFile)};
    row.checked = enabled;
    row.data = enabled ? std::string(kEnabledMarker) : std::string();
    list.AddItem(std::move(row));
  }
}

void TfrmMain::LoadFromDir(std::string_view code) {
  auto& list = Get<ListView>("ListView3");
  for (StartupProgram& program : LoadFolderStartupPrograms(app_.GetPlatform(), code)) {
    ListItem row;
    row.caption = std::move(program.name);
    row.imageIndex = IconImageOf(program.command);
    row.subItems = {std::move(program.command), std::move(program.code), std::move(program.programFile)};
    list.AddItem(std::move(row));
  }
}

// The check mark says where the entry is to go. A target key that cannot be opened or
// written leaves the registry as it was. The row keeps its caption; it remembers the name
// its value took, so the next move takes that value and not a namesake.
void TfrmMain::ChangeReg(int row, bool remove) {
  auto& list = Get<ListView>("ListView1");
  if (registryListEmpty_ || row < 0 || row >= list.Count()) return;
  const ListItem& item = list.Item(row);
  const std::string* command = SubItemOf(item, kCommandColumn);
  const std::string* code = SubItemOf(item, kCodeColumn);
  if (command == nullptr || code == nullptr) return;
  const std::string* storedName = SubItemOf(item, kStoredNameColumn);
  const std::string& stored = storedName ? *storedName : item.caption;
  // A removal goes into the undo journal; a move between the live and the backup key is undone by
  // the check mark.
  if (remove) {
    std::unique_ptr<RemovalSession> session = BeginRemoval();
    if (!session) return;
    if (session->RemoveStartupProgram(*code, item.caption, stored, *command, item.checked).done) list.RemoveItem(row);
    return;
  }
  const StartupMove move = MoveStartupProgram(app_.GetPlatform().GetRegistry(), *code, item.caption, stored, *command,
                                              item.checked, /*remove=*/false);
  if (!move.done) return;
  const std::string caption = item.caption;
  std::string key = LiveKeyOfCode(*code);
  if (!item.checked) key += kBackupKeySuffix;
  list.SetSubItem(row, kStoredNameColumn, move.storedName);
  if (move.storedName == caption) return;
  app_.GetPrompter().Show(
      {.text = fixed_text::StoredBesideNamesake(key.substr(key.rfind('\\') + 1), caption, move.storedName),
       .caption = Caption(),
       .icon = MessageIcon::kInformation,
       .owner = this});
}

// A click that did not change the check mark leaves the marker as it is and moves nothing.
void TfrmMain::ListView1MouseUp(int row) {
  auto& list = Get<ListView>("ListView1");
  if (registryListEmpty_ || row < 0 || row >= list.Count()) return;
  const ListItem& item = list.Item(row);
  const bool markerSet = item.data == kEnabledMarker;
  if (item.checked == markerSet) return;
  const bool checked = item.checked;
  list.Select(row);
  ChangeReg(row, /*remove=*/false);
  list.SetItemData(row, checked ? std::string(kEnabledMarker) : std::string());
}

void TfrmMain::PopupMenu1Popup() {
  auto& pages = Get<PageControl>("PageControl1");
  auto& info = Get<MenuItem>("mnuInf");
  auto& remove = Get<MenuItem>("mnuDel");
  auto setBoth = [&](bool enabled) {
    info.SetEnabled(enabled);
    remove.SetEnabled(enabled);
  };
  if (pages.ActivePageIndex() == 0) {
    auto& registry = Get<ListView>("ListView1");
    if (Focused() == &registry) {
      setBoth(registry.SelectedIndex() >= 0);
      return;
    }
    setBoth(Get<ListView>("ListView3").SelectedIndex() >= 0);
    return;
  }
  if (pages.ActivePageIndex() == 2) {
    const ListItem* row = Get<ListView>("ListView6").SelectedItem();
    setBoth(row != nullptr && !row->subItems.empty());
  }
}

void TfrmMain::mnuDelClick() {
  auto& registry = Get<ListView>("ListView1");
  auto& folders = Get<ListView>("ListView3");
  if (Focused() == &registry) {
    int row = registry.SelectedIndex();
    if (row < 0 || registryListEmpty_) return;
    if (!ConfirmRemoval(fixed_text::RemoveFromListQuestion(registry.Item(row).caption))) return;
    ChangeReg(row, /*remove=*/true);
    return;
  }
  if (Focused() == &folders) {
    int row = folders.SelectedIndex();
    if (row < 0) return;
    const std::string* file = SubItemOf(folders.Item(row), kFileColumn);
    if (file == nullptr) return;
    if (!ConfirmRemoval(fixed_text::RemoveFromListQuestion(folders.Item(row).caption))) return;
    // The file in the Startup folder goes, never the program a shortcut points to.
    std::unique_ptr<RemovalSession> session = BeginRemoval();
    if (!session) return;
    if (session->DeleteFile(*file) == FileRemoval::kRemoved) folders.RemoveItem(row);
    return;
  }
  if (Focused() == &Get<ListView>("ListView6")) DelKBf();
}

void TfrmMain::mnuInfClick() {
  const std::string* path = nullptr;
  auto& registry = Get<ListView>("ListView1");
  if (Get<PageControl>("PageControl1").ActivePageIndex() == 2) {
    if (const ListItem* row = Get<ListView>("ListView6").SelectedItem()) path = SubItemOf(*row, 0);
  } else if (Focused() == &registry) {
    if (const ListItem* row = registry.SelectedItem()) path = SubItemOf(*row, kFileColumn);
  } else if (const ListItem* row = Get<ListView>("ListView3").SelectedItem()) {
    path = SubItemOf(*row, kCommandColumn);
  }
  if (path == nullptr || path->empty()) return;
  app_.GetPlatform().GetShell().ShowProperties(*path);
}

}  // namespace sentrel
