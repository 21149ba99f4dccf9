/*
 * Drives another process's windows for the probe. Window searches fill a shared Search record
 * through the enumeration callbacks, and the Find functions return the first match. Common-control
 * queries whose messages carry pointers work through a RemoteBuffer in the target process: they
 * write the request struct there, send the message through SendBounded so a hung target cannot
 * stall the probe, and read the answer back. Waits poll every 100 ms against a steady-clock
 * deadline. CaptureWindow copies the window's screen area into a bottom-up 24-bit BMP.
 */
#include "probe_windows.h"

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace sentrel::probe {
namespace {

// A buffer in the process that owns a window, for messages whose arguments are pointers.
class RemoteBuffer {
 public:
  // Opens the owning process with memory rights only and commits size bytes there. If either step
  // fails, Valid is false and callers return empty results instead of sending a pointer the target
  // cannot use.
  RemoteBuffer(HWND window, size_t size) : size_(size) {
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    process_ = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (process_ != nullptr)
      address_ = ::VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  // Frees the allocation before closing the handle it was made through.
  ~RemoteBuffer() {
    if (address_ != nullptr) ::VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_ != nullptr) ::CloseHandle(process_);
  }
  // Copying is deleted so that only one object frees the remote memory and closes the handle.
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  bool Valid() const { return address_ != nullptr; }
  // The address is meaningful only inside the target process, so it is only passed in messages and
  // never dereferenced here.
  char* At(size_t offset) const { return static_cast<char*>(address_) + offset; }
  bool Write(size_t offset, const void* bytes, size_t length) const {
    SIZE_T written = 0;
    // A partial write counts as failure.
    return ::WriteProcessMemory(process_, At(offset), bytes, length, &written) && written == length;
  }
  void Read(size_t offset, void* bytes, size_t length, SIZE_T& read) const {
    ::ReadProcessMemory(process_, At(offset), bytes, length, &read);
  }
  // Reads up to maxLength bytes and cuts at the first NUL within the bytes read. A reply without a
  // terminator therefore yields at most the bytes read, and a failed read yields an empty string.
  std::string ReadText(size_t offset, size_t maxLength) const {
    std::string text(maxLength, '\0');
    SIZE_T read = 0;
    if (!::ReadProcessMemory(process_, At(offset), text.data(), maxLength, &read)) return {};
    text.resize(strnlen(text.c_str(), read));
    return text;
  }

 private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
  size_t size_;
};

// Text room for every remote buffer and local text read; the control truncates longer texts to
// fit.
constexpr size_t kTextRoom = 2048;
constexpr UINT kReplyTimeoutMs = 5000;

// A message to another process's window that gives up instead of hanging the probe.
LRESULT SendBounded(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  // Returns early if the target is judged hung, otherwise waits up to 5 s. A timeout or failure
  // yields 0, which callers treat as a zero count or empty text.
  if (!::SendMessageTimeoutA(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kReplyTimeoutMs, &result)) return 0;
  return static_cast<LRESULT>(result);
}

// A processId of 0 means any process, a null text means any text, and found keeps enumeration
// order.
struct Search {
  DWORD processId;
  std::string windowClass;
  const char* text;
  bool visibleOnly;
  std::vector<HWND> found;
};

bool Matches(HWND window, const Search& search) {
  if (search.visibleOnly && !::IsWindowVisible(window)) return false;
  if (ClassOf(window) != search.windowClass) return false;
  // Visibility and class need no message, so they are checked before TextOf, which sends one
  // bounded message per candidate.
  return search.text == nullptr || TextOf(window) == search.text;
}

BOOL CALLBACK CollectTop(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  // Returning TRUE keeps the enumeration going, so every match is collected even though the Find
  // functions use only the first.
  if ((search.processId == 0 || owner == search.processId) && Matches(window, search)) search.found.push_back(window);
  return TRUE;
}

// EnumChildWindows visits all descendants, so nested controls match too.
BOOL CALLBACK CollectChild(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  if (Matches(window, search)) search.found.push_back(window);
  return TRUE;
}

}  // namespace

// The condition is checked before the deadline, so a timeout of 0 still tries once. With 350 ms,
// checks run at roughly 0, 100, 200, 300 and 400 ms before false is returned.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

HWND WaitForWindow(const std::function<HWND()>& find, int timeoutMs) {
  HWND found = nullptr;
  // WaitUntil returns false only right after find returned null, so a timeout always yields
  // nullptr.
  WaitUntil([&] { return (found = find()) != nullptr; }, timeoutMs);
  return found;
}

std::string ClassOf(HWND window) {
  // A zeroed buffer makes a failed call return an empty name; longer names are cut to 255
  // characters.
  char name[256] = {};
  ::GetClassNameA(window, name, sizeof name);
  return name;
}

// WM_GETTEXT is carried across processes by the system itself.
std::string TextOf(HWND window) {
  // Zero-initialised so that a timed-out send returns an empty string.
  char text[kTextRoom] = {};
  SendBounded(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

HWND FindTopWindow(DWORD processId, const std::string& windowClass, const char* caption, bool visibleOnly) {
  Search search{processId, windowClass, caption, visibleOnly, {}};
  ::EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&search));
  return search.found.empty() ? nullptr : search.found.front();
}

std::vector<HWND> Children(HWND parent, const std::string& windowClass, bool visibleOnly) {
  Search search{0, windowClass, nullptr, visibleOnly, {}};
  ::EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindChild(HWND parent, const std::string& windowClass, const char* text, bool visibleOnly) {
  Search search{0, windowClass, text, visibleOnly, {}};
  ::EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&search));
  return search.found.empty() ? nullptr : search.found.front();
}

std::vector<std::vector<std::string>> ListViewRows(HWND list) {
  std::vector<std::vector<std::string>> rows;
  // One buffer holds the LVITEMA at offset 0 and its text area right after it, reused for every
  // cell.
  RemoteBuffer buffer(list, sizeof(LVITEMA) + kTextRoom);
  if (!buffer.Valid()) return rows;
  HWND header = reinterpret_cast<HWND>(SendBounded(list, LVM_GETHEADER, 0, 0));
  // Without a header, or with a zero count, only column 0 is read. With a three-column header,
  // each row gets three strings.
  int columns = header != nullptr ? static_cast<int>(SendBounded(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
  if (columns <= 0) columns = 1;
  const int count = static_cast<int>(SendBounded(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    std::vector<std::string> texts;
    for (int column = 0; column < columns; ++column) {
      LVITEMA item = {};
      item.iSubItem = column;
      item.pszText = buffer.At(sizeof(LVITEMA));
      item.cchTextMax = static_cast<int>(kTextRoom);
      const char nothing = '\0';
      // Clearing the text area first makes a cell the control does not fill read as empty, not as
      // the previous cell's text.
      buffer.Write(sizeof(LVITEMA), &nothing, 1);
      buffer.Write(0, &item, sizeof item);
      SendBounded(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(buffer.At(0)));
      texts.push_back(buffer.ReadText(sizeof(LVITEMA), kTextRoom));
    }
    rows.push_back(std::move(texts));
  }
  return rows;
}

bool ListViewChecked(HWND list, int row) {
  // The state image index sits in bits 12 to 15, and with check boxes 2 means checked. For
  // example, 0x2000 >> 12 = 2 gives true and 0x1000 gives false.
  return ((SendBounded(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

// A state change written into the list's own process: the list then tells its window
// what changed, as after a click.
static void SetListState(HWND list, int row, UINT state, UINT mask) {
  RemoteBuffer buffer(list, sizeof(LVITEMA));
  if (!buffer.Valid()) return;
  LVITEMA item = {};
  item.stateMask = mask;
  item.state = state;
  buffer.Write(0, &item, sizeof item);
  SendBounded(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(buffer.At(0)));
}

void SetListViewChecked(HWND list, int row, bool checked) {
  // Index 2 is the checked image and 1 the unchecked one, matching ListViewChecked.
  SetListState(list, row, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

void SelectListViewRow(HWND list, int row) {
  // Row -1 applies the change to every item, so all selection and focus are cleared before the
  // chosen row gets both.
  SetListState(list, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  SetListState(list, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

std::string StatusBarText(HWND bar, int part) {
  // The part's text is written straight into the buffer at offset 0; the length in the reply is
  // ignored and ReadText stops at the NUL.
  RemoteBuffer buffer(bar, kTextRoom);
  if (!buffer.Valid()) return {};
  SendBounded(bar, SB_GETTEXTA, part, reinterpret_cast<LPARAM>(buffer.At(0)));
  return buffer.ReadText(0, kTextRoom);
}

std::vector<std::string> TabTexts(HWND tabs) {
  std::vector<std::string> texts;
  RemoteBuffer buffer(tabs, sizeof(TCITEMA) + kTextRoom);
  if (!buffer.Valid()) return texts;
  const int count = static_cast<int>(SendBounded(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int index = 0; index < count; ++index) {
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    // The text area follows the struct in the same remote buffer.
    item.pszText = buffer.At(sizeof(TCITEMA));
    item.cchTextMax = static_cast<int>(kTextRoom);
    buffer.Write(0, &item, sizeof item);
    SendBounded(tabs, TCM_GETITEMA, index, reinterpret_cast<LPARAM>(buffer.At(0)));
    texts.push_back(buffer.ReadText(sizeof(TCITEMA), kTextRoom));
  }
  return texts;
}

RECT TabRect(HWND tabs, int index) {
  RECT rect = {};
  RemoteBuffer buffer(tabs, sizeof rect);
  if (!buffer.Valid()) return rect;
  // A zero reply, from failure or timeout, leaves the rect all zeros.
  if (!SendBounded(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(buffer.At(0)))) return rect;
  SIZE_T read = 0;
  buffer.Read(0, &rect, sizeof rect, read);
  return rect;
}

// The message text is the box's one static control that is not its icon.
std::string MessageBoxText(HWND box) {
  std::string text;
  for (HWND label : Children(box, "Static", false)) {
    // Icon statics are skipped, and the remaining non-empty statics are joined with newlines in
    // enumeration order.
    if ((::GetWindowLongPtrA(label, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) continue;
    const std::string part = TextOf(label);
    if (part.empty()) continue;
    if (!text.empty()) text += "\n";
    text += part;
  }
  return text;
}

// PostMessage returns at once and the click is handled later, so callers must wait for its
// effects.
void Press(HWND button) { ::PostMessageA(button, BM_CLICK, 0, 0); }

// A move to client point (4,4) with no buttons or keys held.
void MouseOver(HWND control) { ::PostMessageA(control, WM_MOUSEMOVE, 0, MAKELPARAM(4, 4)); }

bool CaptureWindow(HWND window, const std::string& path) {
  RECT rect = {};
  if (!::GetWindowRect(window, &rect)) return false;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  ::SelectObject(memory, old);

  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = width;
  // A positive height gives bottom-up rows, the order BMP files store.
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  // Rows are padded to 4 bytes; a width of 101 gives 303 bytes, rounded up to 304.
  const int stride = (width * 3 + 3) & ~3;
  std::string pixels(static_cast<size_t>(stride) * height, '\0');
  ::GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);

  BITMAPFILEHEADER file = {};
  // The BMP file signature.
  file.bfType = 0x4D42;
  // For 24-bit pixels there is no colour table, so the pixels start right after both headers.
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  std::fwrite(&file, sizeof file, 1, out);
  std::fwrite(&info, sizeof info, 1, out);
  std::fwrite(pixels.data(), 1, pixels.size(), out);
  // Success is judged by fclose, which flushes the buffered writes.
  return std::fclose(out) == 0;
}

}  // namespace sentrel::probe
