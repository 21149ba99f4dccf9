/*
 * Lays out the two unshown windows. Each has a fixed client size, is centred on the screen and
 * cannot be resized, and holds a list and three buttons under design names; the drive window also
 * has a label. None of the buttons gets a click handler.
 */
#include "ui/unshown_windows.h"

#include "ui/button_designs.h"
#include "ui/controls.h"

namespace sentrel {

TFormDrives::TFormDrives()
    : Form("TFormDrives", "Full scan",
           {.clientWidth = 300, .clientHeight = 220, .position = FormPosition::kScreenCenter, .resizable = false}) {
  Add<Label>("Label1", "Scan drives c:\\;").SetBounds({8, 8, 284, 16});
  // The check list's rows are 18 design units high; the window layer scales this into the list's
  // row height.
  Add<CheckListBox>("List1", /*itemHeight=*/18).SetBounds({8, 28, 284, 148});
  AddButtons(*this, nullptr,
             {{"xpButton2", "Refresh", {8, 186, 88, 25}},
              {"xpButton1", "Scan", {106, 186, 88, 25}},
              {"xpButton3", "Abort", {204, 186, 88, 25}}});
}

TFormLanguage::TFormLanguage()
    : Form("TFormLanguage", "Language",
           {.clientWidth = 300, .clientHeight = 220, .position = FormPosition::kScreenCenter, .resizable = false}) {
  Add<ListBox>("List1").SetBounds({8, 8, 284, 140});
  AddButtons(*this, nullptr,
             {{"xpButton1", "Apply", {8, 156, 88, 25}},
              {"xpButton2", "Default", {106, 156, 88, 25}},
              {"xpButton3", "Save default language", {8, 188, 186, 25}}});
}

}  // namespace sentrel
