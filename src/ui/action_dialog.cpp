/*
 * Builds the action dialog's controls and wires them to main window actions. The check box c1
 * decides both whether ArmTimer lets the one-second timer run and what FormClose stores in the
 * registry, which FormCreate reads back. FormShow disables the main window and FormClose enables
 * it again.
 */
#include "ui/action_dialog.h"

#include "engine/app.h"
#include "ui/button_designs.h"
#include "ui/controls.h"
#include "ui/heading_label.h"
#include "ui/main_window.h"

namespace sentrel {
namespace {

constexpr const char* kOptionsKey = "Software\\Valdane Solutions\\Sentrel Pro\\Options";
// Name of the per-user registry value that FormCreate reads and FormClose writes as a DWORD: 0 for
// unchecked, 1 for checked.
constexpr const char* kShowValue = "0";

}  // namespace

TForm2::TForm2(App& app, TForm1& mainWindow)
    : Form("TForm2", "Select your action",
           {.clientWidth = 350,
            .clientHeight = 167,
            .position = FormPosition::kScreenCenter,
            .resizable = false,
            .maximizeBox = false}),
      app_(app),
      mainWindow_(mainWindow) {
  Add<HeadingLabel>("Label1", "Welcome, Sentrel Pro", 14).SetBounds({10, 6, 330, 28});
  auto& group = Add<GroupBox>("GroupBox1", "Please Select your action:");
  group.SetBounds({8, 38, 334, 62});
  AddButtons(*this, &group,
             {{"Button1", "Scan for viruses", {10, 22, 152, 28}, [this] { Button1Click(); }},
              {"Button3", "Full report log", {172, 22, 152, 28}, [this] { Button3Click(); }}});
  AddButtons(*this, nullptr, {{"Button2", "Close action window", {190, 133, 152, 27}, [this] { Close(); }}});
  Add<CheckBox>("c1", "Show this dialog next time on startup.", /*checked=*/true).SetBounds({10, 108, 330, 17});
  Add<Timer>("Timer1", 1000).onTimer = [this] { Timer1Timer(); };

  onShow = [this] { FormShow(); };
  onClose = [this] { FormClose(); };
}

// Without the key the check box keeps its design state; a key without a readable value
// counts as checked.
void TForm2::FormCreate() {
  auto key = app_.GetPlatform().GetRegistry().OpenKey(RegistryRoot::CurrentUser, kOptionsKey);
  if (!key) return;
  std::optional<uint32_t> show = key->ReadDword(kShowValue);
  Get<CheckBox>("c1").SetChecked(!show || *show != 0);
}

void TForm2::FormShow() { mainWindow_.SetEnabled(false); }

void TForm2::FormClose() {
  mainWindow_.SetEnabled(true);
  auto key =
      app_.GetPlatform().GetRegistry().OpenKey(RegistryRoot::CurrentUser, kOptionsKey, KeyOpenMode::CreateIfMissing);
  if (key) key->WriteDword(kShowValue, Get<CheckBox>("c1").Checked() ? 1 : 0);
}

void TForm2::Button1Click() {
  Close();
  mainWindow_.Button4Click();
}

void TForm2::Button3Click() {
  mainWindow_.Button10Click();
  Close();
}

// The timer runs only while c1 is checked; with c1 clear it is disabled, which also undoes an
// earlier arming.
void TForm2::ArmTimer() { Get<Timer>("Timer1").SetEnabled(Get<CheckBox>("c1").Checked()); }

void TForm2::Timer1Timer() {
  // Stopped first, so each arming shows the dialog once, not every second.
  Get<Timer>("Timer1").Stop();
  Show();
}

}  // namespace sentrel
