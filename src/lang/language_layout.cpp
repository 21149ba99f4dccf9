/*
 * Holds the fixed layout a language file follows: the controls in the order their lines appear,
 * the order in which message-table entries take the lines after them, and the order of the
 * optional extra section. Each table is handed out as a span over static data, and
 * ApplyLanguageStream walks them in step with the file. Because position in a table is position in
 * the file, moving or inserting an entry shifts the meaning of every line after it.
 * LanguageWindowTitle names a window for display, and LanguageLineCount totals the control and
 * message lines.
 */
#include "lang/language_layout.h"

#include <array>

namespace sentrel {
namespace {

using W = LanguageWindow;

// Each entry gives the window, the control's name on its form and an English text; 84 controls are
// listed, 34 of them on the main window.
constexpr LanguageControl kControls[] = {
    {W::kMain, "Button17", "Close"},
    {W::kMain, "Button18", "About"},
    {W::kMain, "Button4", "Scan for viruses"},
    {W::kMain, "Button7", "Update"},
    {W::kMain, "Button8", "Task Manager"},
    {W::kMain, "Button9", "Startup files"},
    {W::kMain, "Button10", "Full report log"},
    {W::kMain, "xpButton3", "Report bug"},
    {W::kMain, "xpButton4", "Report virus"},
    {W::kMain, "xpButton6", "Quarantine"},
    {W::kMain, "xpButton15", "Services"},
    {W::kMain, "Label1", "Worms && Viruses list:"},
    {W::kMain, "Button1", "Quick scan"},
    {W::kMain, "Button2", "Fix"},
    {W::kMain, "Button3", "Abort"},
    {W::kMain, "Button6", "Back"},
    {W::kMain, "xpButton5", "Add to Quarantine"},
    {W::kMain, "Label3", "Active Task(s):"},
    {W::kMain, "Button11", "End Task"},
    {W::kMain, "Button12", "Refresh"},
    {W::kMain, "Button13", "Back"},
    {W::kMain, "cbx1", "Delete process from your hard drive!"},
    {W::kMain, "Label4", "Startup files:"},
    {W::kMain, "Button14", "Delete values"},
    {W::kMain, "Button15", "Refresh"},
    {W::kMain, "Button16", "Back"},
    {W::kMain, "xpButton14", "Details"},
    {W::kMain, "Button19", "Back"},
    {W::kMain, "xpButton8", "Back"},
    {W::kMain, "xpButton9", "Stop Service"},
    {W::kMain, "xpButton10", "Start Service"},
    {W::kMain, "xpButton11", "Restart Service"},
    {W::kMain, "xpButton12", "Refresh"},
    {W::kMain, "xpButton13", "Details"},
    {W::kAction, "Label1", "Welcome, Sentrel Pro"},
    {W::kAction, "Button1", "Scan for viruses"},
    {W::kAction, "Button3", "Full report log"},
    {W::kAction, "Button2", "Close action window"},
    {W::kAction, "c1", "Show this dialog next time on startup."},
    {W::kDrives, "Label1", "Scan drives c:\\;"},
    {W::kDrives, "xpButton2", "Refresh"},
    {W::kDrives, "xpButton1", "Scan"},
    {W::kDrives, "xpButton3", "Abort"},
    {W::kUpgrade, "Label1", "New Version: 0.0.0"},
    {W::kUpgrade, "Label2", "Transfer"},
    {W::kUpgrade, "xpButton1", "Cancel"},
    {W::kQuarantineManager, "xpButton1", "Close"},
    {W::kQuarantineManager, "xpButton2", "Restore selected tasks"},
    {W::kQuarantineManager, "xpButton3", "Add Task"},
    {W::kQuarantineManager, "xpButton4", "Remove Task"},
    {W::kQuarantineManager, "xpButton5", "Clear Quarantine"},
    {W::kQuarantineManager, "xpButton6", "Refresh"},
    {W::kWelcome, "xpButton2", "Continue >>"},
    {W::kRuntimeManager, "Label1", "NOTE: Some changes will not take effect until the Computer is restarted."},
    {W::kRuntimeManager, "Label11", "Registry:"},
    {W::kRuntimeManager, "Label12", "Startup Folder:"},
    {W::kRuntimeManager, "Label4",
     "NOTE: Some Non-Microsoft Services may be Parts of SpyWare. To test a Service is a SpyWare or not, do the "
     "following steps:"},
    {W::kRuntimeManager, "Label5", "1. Run Halvorix software."},
    {W::kRuntimeManager, "Label17", "NOTE:"},
    {W::kRuntimeManager, "Label18", "= Non-Microsoft Service"},
    {W::kRuntimeManager, "cmdServiceRestart", "Restart Service"},
    {W::kRuntimeManager, "cmdServiceStop", "Stop Service"},
    {W::kRuntimeManager, "cmdServiceStart", "Start Service"},
    {W::kRuntimeManager, "cmdServiceChangeStartupMode", "Startup mode"},
    {W::kRuntimeManager, "Label2",
     "NOTE: Some Keyboard Filter Drivers is Parts of Spyware. In Standard Windows OS, there is no Keyboard Filter "
     "Driver. You should remove all Keyboard Filter Drivers in your Computer!"},
    {W::kRuntimeManager, "Label3",
     "NOTE: Some Drivers maybe Parts of SpyWare. You should disable all unknown Drivers in your Computer!"},
    {W::kRuntimeManager, "Label8", "Keyboard Filter Driver:"},
    {W::kRuntimeManager, "Label9", "System.ini:"},
    {W::kRuntimeManager, "Label10", "Win.ini:"},
    {W::kRuntimeManager, "mnuInf", "&Detail Information"},
    {W::kRuntimeManager, "N1", "-"},
    {W::kRuntimeManager, "mnuDel", "&Remove from Startup List"},
    {W::kRuntimeManager, "mnuAutomatic", "&Automatic"},
    {W::kRuntimeManager, "mnuManual", "&Manual"},
    {W::kRuntimeManager, "mnuDisabled", "&Disabled"},
    {W::kLanguageChoice, "xpButton1", "Apply"},
    {W::kLanguageChoice, "xpButton2", "Default"},
    {W::kLanguageChoice, "xpButton3", "Save default language"},
    {W::kLogOptimizer, "xpCheckBox1", "Startup files."},
    {W::kLogOptimizer, "xpCheckBox2", "Active Services."},
    {W::kLogOptimizer, "xpCheckBox3", "Active processes."},
    {W::kLogOptimizer, "xpCheckBox4", "Infected files."},
    {W::kLogOptimizer, "xpButton1", "Build log"},
    {W::kLogOptimizer, "xpButton2", "Cancel"},
};

// Entries 169 (no text) and 180 on (the report log's fixed labels) have no line; the
// others come in the order the files have always carried them, which is not the
// order of the table.
constexpr std::array<int, 179> MakeMessageOrder() {
  std::array<int, 179> order{};
  size_t next = 0;
  // Appends from to to inclusive; the runs below add up to exactly 179 indexes, 0 to 179 without
  // 169. One index too many would write past the array and stop compilation, and one too few would
  // leave the last slot at 0.
  auto run = [&](int from, int to) {
    for (int index = from; index <= to; ++index) order[next++] = index;
  };
  run(0, 20);
  // 128 to 137 sit among the lower numbers: 128 follows 20, 129 and 130 follow 26, 131 to 133
  // follow 44, 136 and 137 follow 57, and 134 and 135 follow 59.
  run(128, 128);
  run(21, 26);
  run(129, 130);
  run(27, 44);
  run(131, 133);
  run(45, 57);
  run(136, 137);
  run(58, 59);
  run(134, 135);
  // From here, 60 to 127, 138 to 168 and 170 to 179 run in table order.
  run(60, 127);
  run(138, 168);
  run(170, 179);
  return order;
}

// Computed during compilation from the runs above.
constexpr std::array<int, 179> kMessageOrder = MakeMessageOrder();

// The report's labels, the undo's texts, the report manager's and the Log Optimizer's, then the
// removals' refusals. New texts are only ever added at the end, so that a file made for this list
// keeps its meaning.
constexpr int kMoreMessageOrder[] = {183, 184, 185, 186, 187, 188, 189, 191, 192, 193, 194, 199, 200,
                                     201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213,
                                     214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 224, 225, 226,
                                     227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238};

}  // namespace

// Each span views a static table, so it stays valid for the whole run.
std::span<const LanguageControl> LanguageControls() { return kControls; }

std::span<const int> LanguageMessageOrder() { return kMessageOrder; }

std::span<const int> LanguageMoreMessageOrder() { return kMoreMessageOrder; }

// A value outside the enum's named windows falls through to the empty string.
std::string_view LanguageWindowTitle(LanguageWindow window) {
  switch (window) {
    case W::kMain:
      return "main window";
    case W::kAction:
      return "action dialog";
    case W::kDrives:
      return "full scan drive dialog";
    case W::kUpgrade:
      return "upgrade dialog";
    case W::kQuarantineManager:
      return "Quarantine Manager";
    case W::kWelcome:
      return "welcome window";
    case W::kRuntimeManager:
      return "Runtime & Process Manager";
    case W::kLanguageChoice:
      return "language dialog";
    case W::kLogOptimizer:
      return "Log Optimizer";
  }
  return "";
}

// One line per listed control plus one per ordered message, 84 + 179 = 263; hint lines, controls
// skipped while applying and the optional section are not counted.
int LanguageLineCount() { return static_cast<int>(std::size(kControls) + kMessageOrder.size()); }

}  // namespace sentrel
