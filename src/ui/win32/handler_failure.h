// What the window layer does with an exception that a form's handler let out. The window
// procedures catch everything, since nothing may unwind through the window system, and
// hand the failure here so that it never passes unseen (a mistyped control name would
// otherwise make a click do nothing).
#pragma once

#include "ui/win32/form_window.h"

#include <string_view>

namespace sentrel::win32 {

// The name of the failure log, in the program folder.
inline constexpr std::string_view kFailureLogName = "sentrel-errors.log";

// Call from inside a catch block. Writes what failed and where to the debugger's output
// and as a line of the context's failure log, and shows the toolkit's error box with the
// failure's text, as a failure at the program's start does. While that box is up, further
// failures are only logged. Never throws.
void ReportHandlerFailure(WindowContext& context, std::string_view where) noexcept;

}  // namespace sentrel::win32
