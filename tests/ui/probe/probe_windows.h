// What the GUI probe does to another program's windows: find them by class and caption,
// read their texts and the contents of their common controls (whose messages carry
// pointers, so they go through a buffer in the other process), press buttons, answer
// message boxes and photograph windows. Every wait has a time limit.
#pragma once

#include "platform/win32/windows_api.h"

#include <functional>
#include <string>
#include <vector>

namespace sentrel::probe {

// Polls until find answers a window or the time is up.
HWND WaitForWindow(const std::function<HWND()>& find, int timeoutMs);
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

// A top-level window of the process (any process for 0) of that class and, when given,
// that caption.
HWND FindTopWindow(DWORD processId, const std::string& windowClass, const char* caption, bool visibleOnly);
// A descendant of that class whose text is the text given (any text for nullptr).
HWND FindChild(HWND parent, const std::string& windowClass, const char* text, bool visibleOnly);
std::vector<HWND> Children(HWND parent, const std::string& windowClass, bool visibleOnly);
std::string ClassOf(HWND window);
std::string TextOf(HWND window);

// The rows of a list view, each with its columns' texts.
std::vector<std::vector<std::string>> ListViewRows(HWND list);
bool ListViewChecked(HWND list, int row);
// Checks or unchecks a row, and selects one, as a click would.
void SetListViewChecked(HWND list, int row, bool checked);
void SelectListViewRow(HWND list, int row);
std::string StatusBarText(HWND bar, int part);
std::vector<std::string> TabTexts(HWND tabs);
// Where a tab stands, in the tab control's client pixels.
RECT TabRect(HWND tabs, int index);
// The text of a message box.
std::string MessageBoxText(HWND box);

// Posted, so a handler that opens a modal box does not hold the probe up.
void Press(HWND button);
void MouseOver(HWND control);

// Writes what the screen shows of the window as a 24-bit BMP file.
bool CaptureWindow(HWND window, const std::string& path);

}  // namespace sentrel::probe
