// The layout of a language file: after its header and the line "begin():", one line for
// each caption of the windows' labels, buttons, check boxes, panels and menu items, window
// by window in a fixed order, then one line for each replaceable message table entry in a
// fixed order. The order is the file format: files made for the program carry exactly
// these lines, so neither list follows later additions to the windows or the table.
#pragma once

#include <span>
#include <string_view>

namespace sentrel {

inline constexpr std::string_view kLanguageBeginLine = "begin():";
// Opens the optional section after the messages: the texts added since the layout above
// was fixed. A file without it (every file made before) keeps those texts in English.
inline constexpr std::string_view kLanguageMoreLine = "more():";

// The windows in file order.
enum class LanguageWindow {
  kMain,
  kAction,
  kDrives,
  kUpgrade,
  kQuarantineManager,
  kWelcome,
  kRuntimeManager,
  kLanguageChoice,
  kLogOptimizer,
};
inline constexpr int kLanguageWindowCount = 9;

struct LanguageControl {
  LanguageWindow window;
  const char* name;
  // The text the program gives it before any file is applied.
  const char* caption;
};

// Every control that takes a line, in file order (84 of them).
std::span<const LanguageControl> LanguageControls();
// The message table index of each message line, in file order (179 of them).
std::span<const int> LanguageMessageOrder();
// The message table index of each line of the optional section, in file order.
std::span<const int> LanguageMoreMessageOrder();
// How a person calls the window ("main window").
std::string_view LanguageWindowTitle(LanguageWindow window);
// The lines after "begin():" of a file for the built-in captions.
int LanguageLineCount();

}  // namespace sentrel
