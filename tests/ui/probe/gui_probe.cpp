// The GUI probe: starts sentrel.exe in this Wine prefix as a person would, finds its
// windows by class and caption, reads what they show, presses their buttons, answers
// their message boxes and photographs each window it visits (BMP files in the output
// folder). Every check prints a line; the exit code is the number of failed checks,
// so 0 means every check passed. Named scenarios run alone.
//   gui_probe.exe SENTREL.EXE OUTPUT-FOLDER [missing-database|ordinary|refusal|upgrade|program-upgrade|german|
//                                            start-time|quarantine-refused]...
// german starts the program with Languages\Deutsch.vlng from beside SENTREL.EXE chosen; start-time
// (only on request) times starts with and without it.
// program-upgrade needs an update server that offers a newer program: SENTREL_UPDATE_URL
// names its base URL, SENTREL_UPGRADE_IMAGE the file it serves as that program.
#include "db/signature_database.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/windows_api.h"
#include "probe_windows.h"

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace sentrel::probe {
namespace {

// Timeouts in milliseconds. kStartTimeoutMs covers a program start and long operations such as a
// scan. kActionTimeoutMs covers the effect of one press or posted message. kExitTimeoutMs is how
// long WaitForExit waits before it ends the process itself.
constexpr int kStartTimeoutMs = 120000;
constexpr int kActionTimeoutMs = 30000;
constexpr int kExitTimeoutMs = 60000;
// Written as the first line of every files.dat that Prepare makes, and expected back in the status
// bar by NormalRun and German, so a change here moves both ends of those checks together.
constexpr const char* kDatabaseDate = "01.05.2024";
// Used under both HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE. The scenarios write their own named
// values here and delete them again once the program has ended.
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// Appended to the program's bytes to make an upgrade image that differs from the running one, so a
// byte comparison proves that the program file was really replaced.
constexpr const char* kUpgradeMark = "SENTREL-PROBE-UPGRADE";
// Machine-wide key whose UpdateServer value points the program at a test update server;
// ProgramUpgrade sets it and removes it when it runs to its end.
constexpr const char* kOptionsKey = "Software\\Valdane Solutions\\Sentrel Pro\\Options";
constexpr const char* kUpdateServerValue = "UpdateServer";
// Long enough for the whole download of the served program: first for the progress bar to move,
// then again for the Finished box to appear.
constexpr int kDownloadTimeoutMs = 180000;
// A different key from kOptionsKey, under the current user; German, PrepareGerman and StartTime
// set or remove its Language value, and the program reads it at start.
constexpr const char* kLanguageKey = "Software\\Valdane Solutions\\Sentrel Pro v4\\Options";
// The exact caption the main window is looked up by in German, QuarantineRefused and other
// scenarios.
constexpr const char* kMainCaption = "Sentrel Pro - SE (Free for non commercial use)";

// The process handle is owned here and closed by WaitForExit, which sets it back to null; the id
// is what every window lookup filters by.
struct Started {
  HANDLE process = nullptr;
  DWORD id = 0;
};

// Both strings are taken by value and lowered byte by byte. The cast to unsigned char keeps bytes
// above 127, such as the escaped German letters, valid arguments to tolower.
bool ContainsNoCase(std::string text, std::string part) {
  for (char& c : text) c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
  for (char& c : part) c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
  return text.find(part) != std::string::npos;
}

// Binary mode keeps line ends as they are. A file that cannot be opened yields an empty string,
// which compares unequal to any non-empty expected content.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Truncates any earlier content; the result is the stream state after the write, so false means
// the file could not be opened or written.
bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return static_cast<bool>(out);
}

// Creates the key when it is missing, then stores a REG_SZ. The size passed is value.size() + 1 so
// the terminating zero is stored too: an 11-character command is stored as 12 bytes.
bool SetRegistryString(HKEY root, const char* key, const char* name, const std::string& value) {
  HKEY opened = nullptr;
  if (::RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const LONG status = ::RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>(value.size() + 1));
  ::RegCloseKey(opened);
  return status == ERROR_SUCCESS;
}

// A missing key returns at once and a failed delete is ignored, so cleanup may call this whether
// or not the scenario got as far as setting the value.
void DeleteRegistryValue(HKEY root, const char* key, const char* name) {
  HKEY opened = nullptr;
  if (::RegOpenKeyExA(root, key, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return;
  ::RegDeleteValueA(opened, name);
  ::RegCloseKey(opened);
}

// Display names of all Win32 services in any state, the list the services page is compared
// against. It makes a single EnumServicesStatusA call into a 256 KB buffer; the list stays empty
// when the manager cannot be opened or that call fails.
std::vector<std::string> ServiceDisplayNames() {
  std::vector<std::string> names;
  SC_HANDLE manager = ::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE);
  if (manager == nullptr) return names;
  std::vector<BYTE> buffer(256 * 1024);
  DWORD needed = 0;
  DWORD count = 0;
  DWORD resume = 0;
  if (::EnumServicesStatusA(manager, SERVICE_WIN32, SERVICE_STATE_ALL,
                            reinterpret_cast<ENUM_SERVICE_STATUSA*>(buffer.data()), static_cast<DWORD>(buffer.size()),
                            &needed, &count, &resume)) {
    // The buffer begins with count entries whose name pointers point into the same buffer, so the
    // names are copied into strings before the buffer goes away.
    auto* services = reinterpret_cast<ENUM_SERVICE_STATUSA*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) names.emplace_back(services[i].lpDisplayName);
  }
  ::CloseServiceHandle(manager);
  return names;
}

// Only the first column is compared, exactly and case-sensitively.
bool HasRow(const std::vector<std::vector<std::string>>& rows, const std::string& caption) {
  for (const auto& row : rows) {
    if (!row.empty() && row[0] == caption) return true;
  }
  return false;
}

// The widths of the icons in the program's icon group, as Explorer and the window system
// choose among them.
std::vector<int> IconGroupSizes(const std::string& program) {
  std::vector<int> sizes;
  // Loaded as a data file, so none of the program's code runs and only its resources are read; a
  // file that cannot be loaded yields an empty list.
  HMODULE module = ::LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return sizes;
  HRSRC found = ::FindResourceA(module, "MAINICON", reinterpret_cast<LPCSTR>(RT_GROUP_ICON));
  HGLOBAL loaded = found != nullptr ? ::LoadResource(module, found) : nullptr;
  const auto* bytes = loaded != nullptr ? static_cast<const unsigned char*>(::LockResource(loaded)) : nullptr;
  const DWORD length = found != nullptr ? ::SizeofResource(module, found) : 0;
  // A group icon resource is a 6-byte header with the entry count in bytes 4 and 5, little-endian,
  // then 14-byte entries whose first byte is the width. With five entries, entry 2 starts at byte
  // 6 + 14 * 2 = 34. The loop stops before any entry that would run past length.
  if (bytes != nullptr && length >= 6) {
    const int count = bytes[4] | (bytes[5] << 8);
    for (int i = 0; i < count && 6u + 14u * (i + 1) <= length; ++i) {
      const int width = bytes[6 + 14 * i];
      // A width byte of 0 stands for 256 pixels in this format, which is why NormalRun's expected
      // list ends in 256.
      sizes.push_back(width == 0 ? 256 : width);
    }
  }
  ::FreeLibrary(module);
  // Sorted so the comparison does not depend on the order of the entries inside the resource.
  std::sort(sizes.begin(), sizes.end());
  return sizes;
}

// Wholly inside the work area of the monitor the window is on.
bool InsideWorkArea(HWND window) {
  RECT own = {};
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  // Either call failing counts as outside. The work area leaves out the task bar, so a window
  // overlapping it fails the check.
  if (!::GetWindowRect(window, &own) ||
      !::GetMonitorInfoA(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
    return false;
  }
  const RECT& work = monitor.rcWork;
  return own.left >= work.left && own.top >= work.top && own.right <= work.right && own.bottom <= work.bottom;
}

// The width of a text in the message font, which the program's windows use; the probe is
// aware of the screen's density as the program is, so both measure in the same pixels.
int TextWidth(const std::string& text) {
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = sizeof metrics;
  ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  HFONT font = ::CreateFontIndirectA(&metrics.lfMessageFont);
  HDC screen = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(screen, font);
  SIZE extent = {};
  ::GetTextExtentPoint32A(screen, text.c_str(), static_cast<int>(text.size()), &extent);
  ::SelectObject(screen, old);
  ::ReleaseDC(nullptr, screen);
  ::DeleteObject(font);
  return extent.cx;
}

// Whether column 0 of the list, or the header of a column, shows the whole text: the list
// view keeps a margin of a few pixels on each side, and a row's small image comes first.
bool ColumnFits(HWND list, int column, const std::string& text, bool withImage) {
  // The column's width as the list itself reports it, in pixels.
  const int width = static_cast<int>(::SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
  // The small-icon allowance is added only when the caller says the row has an image and the list
  // really has a small image list: SM_CXSMICON plus a 4-pixel gap.
  const int image = withImage && ::SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0) != 0
                        ? ::GetSystemMetrics(SM_CXSMICON) + 4
                        : 0;
  // 12 pixels stand for the margins on both sides. Worked: a 150-pixel text in a list with
  // 16-pixel small icons needs 150 + 20 + 12 = 182 pixels. The figures are printed so a failed
  // check shows by how much the column falls short.
  const int needed = TextWidth(text) + image + 12;
  std::printf("       (\"%s\": %d px needed, column %d px)\n", text.c_str(), needed, width);
  return width >= needed;
}

// The list among the window's visible ones whose first row has that caption.
HWND ListWithFirstRow(HWND window, const std::string& caption) {
  // Visible lists are searched in order; the first whose first cell equals the caption is
  // returned, nullptr when none does.
  for (HWND list : Children(window, "SysListView32", true)) {
    auto rows = ListViewRows(list);
    if (!rows.empty() && !rows[0].empty() && rows[0][0] == caption) return list;
  }
  return nullptr;
}

// Sent with a 5-second timeout that also gives up on a hung program, so a stuck list cannot block
// the probe.
UINT StateImage(HWND list, int row) {
  DWORD_PTR state = 0;
  ::SendMessageTimeoutA(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK, SMTO_ABORTIFHUNG, 5000, &state);
  // The state image index sits in bits 12 to 15. Shifted down, 0 means the row has no state image
  // and so no check box; list view check boxes use 1 and 2 for unchecked and checked. Example:
  // state 0x2000 gives 2.
  return static_cast<UINT>((state & LVIS_STATEIMAGEMASK) >> 12);
}

// Runs each scenario against fresh copies of the program. Every outcome goes through Check, and
// the failure count it keeps decides the exit code in main; apart from that count and the paths
// set in the constructor, scenarios share no state.
class Probe {
 public:
  Probe(std::string sentrel, std::string output) : sentrel_(std::move(sentrel)), output_(std::move(output)) {
    char own[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, own, MAX_PATH);
    ownPath_ = own;
    const std::string folder = sentrel_.substr(0, sentrel_.find_last_of('\\') + 1);
    regBase_ = folder + "RegBase.rgk";
    languageFile_ = folder + "Languages\\Deutsch.vlng";
  }

  void MissingDatabase();
  void NormalRun();
  void RefusedOnWindows2000();
  void UpgradeHandoff();
  void ProgramUpgrade();
  void ReportManager();
  void German();
  void StartTime();
  void QuarantineRefused();
  int Failures() const { return failures_; }

 private:
  // Each check prints one line, flushed at once so the output survives if the probe is ended. A
  // failure only counts; it never stops the scenario. The result is returned so callers can skip
  // steps that depend on it.
  bool Check(bool ok, const std::string& what) {
    std::printf("[%s] %s\n", ok ? " ok " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok) ++failures_;
    return ok;
  }

  // Raises the window to the top without activating it, forces a full repaint of it and its
  // children, and waits 700 ms for painting to finish before capturing. The capture itself is a
  // check named after the file.
  void Shot(HWND window, const std::string& name) {
    ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ::Sleep(700);
    Check(CaptureWindow(window, output_ + "\\" + name + ".bmp"), "screenshot " + name);
  }

  // Deletes files an earlier run may have left in the folder, so each start begins from the same
  // state. The program is copied fresh, RegBase.rgk is copied beside it without a check, and
  // files.dat is written only when asked. Returns the path of the copy to start.
  std::string Prepare(const std::string& folder, bool withDatabase) {
    ::CreateDirectoryA(folder.c_str(), nullptr);
    for (const char* name : {"sentrel.exe", "senxt.exe", "sentrel-w2k.exe", "files.dat", "senxt.log"}) {
      ::DeleteFileA((folder + "\\" + name).c_str());
    }
    Check(::CopyFileA(sentrel_.c_str(), (folder + "\\sentrel.exe").c_str(), FALSE) != FALSE,
          "program copied into " + folder);
    ::CopyFileA(regBase_.c_str(), (folder + "\\RegBase.rgk").c_str(), FALSE);
    if (withDatabase) {
      SignatureDatabase database;
      // A minimal database: only the date line and the [Start] line, enough for the program to
      // read and show its date.
      database.Stream().Assign(std::string(kDatabaseDate) + "\r\n[Start]\r\n");
      win32::Win32FileSystem files;
      Check(database.Save(files, folder + "\\files.dat"), "files.dat written into " + folder);
    }
    return folder + "\\sentrel.exe";
  }

  // Started from another folder, so the program has to find its own.
  Started Start(const std::string& path, const std::string& arguments = "") {
    Started started;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    // The path is quoted so spaces in it survive. CreateProcessA may write into the command-line
    // buffer, which is why a non-const string's data is passed.
    std::string commandLine = "\"" + path + "\"" + (arguments.empty() ? "" : " " + arguments);
    if (::CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, "C:\\", &startup,
                         &info)) {
      ::CloseHandle(info.hThread);
      started.process = info.hProcess;
      started.id = info.dwProcessId;
    }
    // The error number is added to the text only on failure. A failed start leaves process null,
    // which WaitForExit turns into -1.
    Check(started.process != nullptr,
          "started " + path + (started.process != nullptr ? "" : " (error " + std::to_string(::GetLastError()) + ")"));
    return started;
  }

  // The exit code, or -1 when the process did not end in time (it is then ended).
  int WaitForExit(Started& started, int timeoutMs = kExitTimeoutMs) {
    if (started.process == nullptr) return -1;
    DWORD code = static_cast<DWORD>(-1);
    // With a timeout of 0 this ends any process still running, which scenarios use to stop a
    // program they give up on. The ended process gets exit code 99, yet the caller sees -1. Either
    // way the handle is closed.
    if (::WaitForSingleObject(started.process, timeoutMs) == WAIT_OBJECT_0) {
      ::GetExitCodeProcess(started.process, &code);
    } else {
      ::TerminateProcess(started.process, 99);
      code = static_cast<DWORD>(-1);
    }
    ::CloseHandle(started.process);
    started.process = nullptr;
    return static_cast<int>(code);
  }

  // Waits for a visible top-level window of that process, class and caption, and prints how long
  // it took; the unsigned tick difference stays right across a wrap of the tick count.
  HWND WaitTop(DWORD id, const char* windowClass, const char* caption, int timeoutMs = kActionTimeoutMs) {
    const DWORD began = ::GetTickCount();
    HWND found = WaitForWindow([&] { return FindTopWindow(id, windowClass, caption, true); }, timeoutMs);
    std::printf("       (%s \"%s\" after %lu ms)\n", windowClass, caption != nullptr ? caption : "",
                static_cast<unsigned long>(::GetTickCount() - began));
    return found;
  }

  HWND VisibleButton(HWND form, const char* caption) { return FindChild(form, "Button", caption, true); }

  // When the button is not visible, the check fails and nothing is pressed. Otherwise it returns
  // whether until became true within kActionTimeoutMs, which callers may check or ignore.
  bool PressAndWait(HWND form, const char* caption, const std::function<bool()>& until) {
    HWND button = VisibleButton(form, caption);
    if (!Check(button != nullptr, std::string("button \"") + caption + "\" is there")) return false;
    Press(button);
    return WaitUntil(until, kActionTimeoutMs);
  }

  // The list view of the window that is shown, the first one when several are.
  HWND VisibleList(HWND form) {
    // Only visible lists count, so on a paged window the list of the page now shown is the one
    // returned.
    std::vector<HWND> lists = Children(form, "SysListView32", true);
    return lists.empty() ? nullptr : lists.front();
  }

  // Answers the message box of that caption and text part with the button id; false when
  // no such box came up.
  bool AnswerBox(DWORD id, const char* caption, const std::string& textPart, int button, const char* shot = nullptr);
  bool ChooseInFileDialog(DWORD id, const char* title, const std::string& path);
  void ClickTab(HWND tabs, int index);
  void CheckRuntimeManager(DWORD id);
  void CheckQuarantineManager(DWORD id, HWND main, const std::string& folder);
  void CloseMain(Started& started, HWND main);
  // The program in folder with the German language file beside it and chosen.
  std::string PrepareGerman(const std::string& folder);
  // Opens the list's pop-up menu and chooses its item by position.
  bool ChooseFromPopup(DWORD id, HWND list, int item, const char* shot);
  int RowOf(HWND list, const std::string& id, const std::string& fileName);

  std::string sentrel_;
  std::string output_;
  std::string ownPath_;
  std::string regBase_;
  std::string languageFile_;
  int failures_ = 0;
};

// Without files.dat the program is expected to show an error box before any welcome window, then
// carry on. Posting IDOK to a dialog answers it as a press on OK would.
void Probe::MissingDatabase() {
  std::printf("== a start without files.dat\n");
  const std::string program = Prepare("C:\\sentrel-probe-nodb", /*withDatabase=*/false);
  Started started = Start(program);
  HWND box = WaitTop(started.id, "#32770", "Sentrel Pro v4 - SE", kStartTimeoutMs);
  if (Check(box != nullptr, "the toolkit's error box comes up, captioned with the application title")) {
    Check(ContainsNoCase(MessageBoxText(box), "files.dat"), "it names files.dat: " + MessageBoxText(box));
    Check(FindTopWindow(started.id, "TFormW", "Welcome", true) == nullptr, "before the welcome window");
    Shot(box, "01-missing-database");
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  }
  HWND welcome = WaitTop(started.id, "TFormW", "Welcome");
  Check(welcome != nullptr, "the welcome window comes up afterwards");
  if (welcome != nullptr) ::PostMessageA(welcome, WM_CLOSE, 0, 0);
  // Closing the welcome window alone, without going on to the main window, has to end the program
  // with exit code 0.
  Check(WaitForExit(started) == 0, "closing the welcome window ends the program with exit code 0");
}

void Probe::NormalRun() {
  std::printf("== an ordinary start\n");
  const std::string folder = "C:\\sentrel-probe";
  const std::string program = Prepare(folder, /*withDatabase=*/true);
  // A stale upgrade file placed beside the program before it starts; the start is expected to
  // remove it, which is checked once the welcome window is up.
  WriteWholeFile(folder + "\\senxt.exe", "a left-over upgrade");
  // The command names a file that need not exist; the startup list shows the value as stored,
  // without running it.
  const std::string startupCommand = folder + "\\probe-startup.exe /quiet";
  Check(SetRegistryString(HKEY_CURRENT_USER, kRunKey, "SentrelProbeA", startupCommand), "a Run value for the user");
  Check(SetRegistryString(HKEY_LOCAL_MACHINE, kRunKey, "SentrelProbeB", "C:\\windows\\system32\\notepad.exe"),
        "a Run value for the machine");

  Started started = Start(program);
  HWND welcome = WaitTop(started.id, "TFormW", "Welcome", kStartTimeoutMs);
  if (!Check(welcome != nullptr, "the welcome window comes up first")) {
    // A timeout of 0 ends the process at once before the scenario returns.
    WaitForExit(started, 0);
    return;
  }
  // Looked up among hidden windows too, since it must already exist while it is not yet shown.
  HWND main = FindTopWindow(started.id, "TForm1", "Sentrel Pro - SE (Free for non commercial use)", false);
  Check(main != nullptr && !::IsWindowVisible(main), "the main window exists, hidden");
  Check(::GetFileAttributesA((folder + "\\senxt.exe").c_str()) == INVALID_FILE_ATTRIBUTES,
        "the left-over senxt.exe is gone");
  Check(FindTopWindow(started.id, "TApplication", "Sentrel Pro v4 - SE", false) != nullptr,
        "the application window carries the application title");
  // Read from the copied program's icon group, already sorted by IconGroupSizes.
  Check(IconGroupSizes(program) == std::vector<int>{16, 24, 32, 48, 256},
        "sentrel.exe carries its icon in 16, 24, 32, 48 and 256 pixels");
  Check(InsideWorkArea(welcome), "the welcome window lies inside the work area");
  Shot(welcome, "02-welcome");

  Check(PressAndWait(welcome, "Continue >>", [&] { return main != nullptr && ::IsWindowVisible(main); }),
        "continue shows the main window");
  Check(WaitUntil([&] { return !::IsWindowVisible(welcome); }, kActionTimeoutMs), "and hides the welcome window");
  HWND status = FindChild(main, "msctls_statusbar32", nullptr, true);
  const std::string dateText = std::string("Last Update: ") + kDatabaseDate;
  Check(status != nullptr && StatusBarText(status, 2) == dateText, "the third panel shows the database date");
  Check(status != nullptr && StatusBarText(status, 1) == "Sentrel Pro - SE", "the second panel");
  Check(FindChild(main, "Static", dateText.c_str(), true) != nullptr, "the date label on the first page");
  Check(FindChild(main, "Button", "Welcome", true) != nullptr, "the group box Welcome");
  Check(InsideWorkArea(main), "the main window lies inside the work area");
  Shot(main, "03-main-window");

  HWND taskButton = VisibleButton(main, "Task Manager");
  // The hint comes from the pointer moving over the button, not from a press.
  if (taskButton != nullptr) MouseOver(taskButton);
  Check(WaitUntil([&] { return StatusBarText(status, 0) == "Manage active processes."; }, kActionTimeoutMs),
        "the mouse over Task Manager puts its hint in the first panel");

  Check(PressAndWait(main, "Task Manager", [&] { return VisibleButton(main, "End Task") != nullptr; }),
        "Task Manager shows the task list page");
  HWND tasks = VisibleList(main);
  auto taskRows = tasks != nullptr ? ListViewRows(tasks) : std::vector<std::vector<std::string>>{};
  bool listsProgram = false;
  bool listsProbe = false;
  bool listsSystem = false;
  // Each row's first column is searched for a full path: the copied program, this probe's own
  // executable, and anything under the Windows folder.
  for (const auto& row : taskRows) {
    listsProgram = listsProgram || ContainsNoCase(row[0], program);
    listsProbe = listsProbe || ContainsNoCase(row[0], ownPath_);
    listsSystem = listsSystem || ContainsNoCase(row[0], "c:\\windows\\");
  }
  Check(listsProgram, "the task list shows sentrel.exe itself");
  Check(listsProbe, "the task list shows this probe");
  Check(listsSystem, "the task list shows the prefix's system processes");
  // The label must count exactly the rows read from the list: 14 rows must read "Active processes
  // (14).".
  Check(FindChild(main, "Static", ("Active processes (" + std::to_string(taskRows.size()) + ").").c_str(), true) !=
            nullptr,
        "the label counts " + std::to_string(taskRows.size()) + " tasks");
  Shot(main, "04-task-manager");
  PressAndWait(main, "Back", [&] { return VisibleButton(main, "Startup files") != nullptr; });

  Check(PressAndWait(main, "Startup files", [&] { return VisibleButton(main, "Delete values") != nullptr; }),
        "Startup files shows the startup list page");
  HWND startup = VisibleList(main);
  auto startupRows = startup != nullptr ? ListViewRows(startup) : std::vector<std::vector<std::string>>{};
  bool userValue = false;
  // The user's value must match both its name and its command; the machine's value below is found
  // by name only.
  for (const auto& row : startupRows) userValue = userValue || (row[0] == "SentrelProbeA" && row[1] == startupCommand);
  Check(userValue, "the startup list shows the user's Run value with its command");
  Check(HasRow(startupRows, "SentrelProbeB"), "and the machine's Run value");
  Shot(main, "05-startup-files");

  Check(PressAndWait(main, "Details", [&] { return FindTopWindow(started.id, "TfrmMain", nullptr, true) != nullptr; }),
        "Details opens the Runtime & Process Manager");
  CheckRuntimeManager(started.id);
  PressAndWait(main, "Back", [&] { return VisibleButton(main, "Services") != nullptr; });

  Check(PressAndWait(main, "Services", [&] { return VisibleButton(main, "Stop Service") != nullptr; }),
        "Services shows the services page");
  HWND services = VisibleList(main);
  auto serviceRows = services != nullptr ? ListViewRows(services) : std::vector<std::vector<std::string>>{};
  // The expected names come from the service manager itself; each name missing from the page is
  // its own failed check.
  const std::vector<std::string> expected = ServiceDisplayNames();
  Check(!expected.empty(), "the prefix has services (" + std::to_string(expected.size()) + ")");
  for (const std::string& name : expected) Check(HasRow(serviceRows, name), "the services page lists " + name);
  Shot(main, "06-services");
  PressAndWait(main, "Back", [&] { return VisibleButton(main, "About") != nullptr; });

  Check(PressAndWait(main, "About", [&] { return VisibleButton(main, "Back") != nullptr; }), "About shows its page");
  Check(FindChild(main, "Static", "Sentrel Pro - SE (Buld date: 26.11.2012)", true) != nullptr, "the about label");
  Shot(main, "07-about");
  PressAndWait(main, "Back", [&] { return VisibleButton(main, "Scan for viruses") != nullptr; });

  // Starts from the main window's first page and leaves it there for the scan steps that follow.
  CheckQuarantineManager(started.id, main, folder);

  HWND scan = VisibleButton(main, "Scan for viruses");
  if (Check(scan != nullptr, "Scan for viruses is there")) Press(scan);
  HWND question = WaitTop(started.id, "#32770", "Question");
  if (Check(question != nullptr, "Scan for viruses asks its question")) {
    const std::string text = MessageBoxText(question);
    Check(ContainsNoCase(text, "Would you like to scan your computer") && ContainsNoCase(text, "Important note:"),
          "with message 59 and the note: " + text);
    // The question is modal, so the main window is expected to be disabled for as long as it is
    // up.
    Check(!::IsWindowEnabled(main), "the main window takes no input while the question is up");
    Shot(question, "08-scan-question");
    ::PostMessageA(question, WM_COMMAND, IDNO, 0);
    // The box counts as closed once it is destroyed or merely hidden.
    Check(WaitUntil([&] { return ::IsWindow(question) == FALSE || !::IsWindowVisible(question); }, kActionTimeoutMs),
          "No closes the question");
  }
  Check(WaitUntil([&] { return ::IsWindowEnabled(main) && VisibleButton(main, "Quick scan") != nullptr; },
                  kActionTimeoutMs),
        "the scan page is shown and the main window takes input again");
  Shot(main, "09-scan-page");

  // A clean scan leaves its line in the alert list, which takes no check.
  if (HWND quick = VisibleButton(main, "Quick scan"); Check(quick != nullptr, "Quick scan is there")) {
    Press(quick);
    AnswerBox(started.id, "Question", "Would you like to scan your computer", IDYES);
    // A scan may take as long as a program start, hence the longer timeout; OK dismisses the box
    // the scan ends with.
    HWND done = WaitTop(started.id, "#32770", "Information", kStartTimeoutMs);
    if (Check(done != nullptr, "the clean scan ends with its box")) {
      ::PostMessageA(done, WM_COMMAND, IDOK, 0);
      WaitUntil([&] { return ::IsWindow(done) == FALSE || !::IsWindowVisible(done); }, kActionTimeoutMs);
    }
    Check(WaitUntil([&] { return ::IsWindowEnabled(main) != FALSE; }, kActionTimeoutMs), "the main window is back");
    HWND alerts = VisibleList(main);
    auto lines = alerts != nullptr ? ListViewRows(alerts) : std::vector<std::vector<std::string>>{};
    Check(!lines.empty(), "the alert list holds the clean scan's line");
    for (size_t i = 0; i < lines.size(); ++i) {
      // A state image of 0 means the line carries no check box at all.
      Check(StateImage(alerts, static_cast<int>(i)) == 0, "the disabled line \"" + lines[i][0] + "\" has no check box");
    }
    Shot(main, "09-scan-page-disabled-lines");
  }

  // CloseMain expects exit code 0; the Run values are removed only after the program has ended.
  CloseMain(started, main);
  DeleteRegistryValue(HKEY_CURRENT_USER, kRunKey, "SentrelProbeA");
  DeleteRegistryValue(HKEY_LOCAL_MACHINE, kRunKey, "SentrelProbeB");
}

// Tabs are changed as a person does it: a click on the tab.
void Probe::ClickTab(HWND tabs, int index) {
  const RECT rect = TabRect(tabs, index);
  // The click point is the tab's centre in the control's client coordinates: a rect from 10 to 90
  // across and 2 to 22 down gives (50, 12). Down and up are posted, so the control handles them as
  // a real click on its own thread.
  const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  ::PostMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageA(tabs, WM_LBUTTONUP, 0, at);
}

void Probe::CheckRuntimeManager(DWORD id) {
  HWND manager = FindTopWindow(id, "TfrmMain", "Runtime & Process Manager", true);
  if (!Check(manager != nullptr, "the Runtime & Process Manager is shown")) return;
  HWND tabs = FindChild(manager, "SysTabControl32", nullptr, true);
  const std::vector<std::string> tabTexts = tabs != nullptr ? TabTexts(tabs) : std::vector<std::string>{};
  // In a tab's text a double ampersand stands for one literal ampersand and a single one marks the
  // shortcut letter, so the texts are compared as the control holds them.
  Check(tabTexts == std::vector<std::string>{"&Startup Programs", "Services &Manager",
                                             "&Keyboard Filter Drivers / Win.ini && System.ini (Special key)"},
        "its three tabs");
  HWND registry = VisibleList(manager);
  auto rows = registry != nullptr ? ListViewRows(registry) : std::vector<std::vector<std::string>>{};
  bool found = false;
  // Only a row whose third column says HKCU counts, and found takes the check state of the last
  // such row, so a matching row that is unchecked still fails.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i][0] == "SentrelProbeA" && rows[i].size() > 2 && rows[i][2] == "HKCU") {
      found = ListViewChecked(registry, static_cast<int>(i));
    }
  }
  Check(found, "its registry list shows the user's Run value, checked, from HKCU");
  const LONG style = ::GetWindowLongA(manager, GWL_STYLE);
  // No WS_THICKFRAME means the window cannot be resized by its border.
  Check((style & WS_THICKFRAME) == 0 && (style & WS_MAXIMIZEBOX) == 0, "a fixed single border, no maximize box");
  Check(InsideWorkArea(manager), "the manager lies inside the work area");
  // That row exists only when the startup folder is empty, so this column check runs only then;
  // the row carries an icon, hence withImage.
  if (HWND folders = ListWithFirstRow(manager, "No startup program found!"); folders != nullptr) {
    Check(ColumnFits(folders, 0, "No startup program found!", true), "the empty startup folder row is readable");
  }
  Shot(manager, "10-runtime-manager-startup");
  if (tabs != nullptr) {
    ClickTab(tabs, 1);
    Check(WaitUntil([&] { return FindChild(manager, "Button", "Startup mode", true) != nullptr; }, kActionTimeoutMs),
          "a click on the second tab shows the services");
    HWND list = VisibleList(manager);
    Check(list != nullptr && !ListViewRows(list).empty(), "the manager's service list is filled");
    // A header has no image before its text, so withImage is false.
    Check(list != nullptr && ColumnFits(list, 3, "StartupType", false), "the StartupType header is readable");
    Shot(manager, "11-runtime-manager-services");
    ClickTab(tabs, 2);
    Check(WaitUntil([&] { return FindChild(manager, "Static", "System.ini:", true) != nullptr; }, kActionTimeoutMs),
          "a click on the third tab shows the drivers and INI lines");
    HWND drivers = ListWithFirstRow(manager, "No Keyboard Filter driver found!");
    Check(drivers != nullptr && ColumnFits(drivers, 0, "No Keyboard Filter driver found!", false),
          "the empty keyboard filter row is readable");
    Shot(manager, "12-runtime-manager-drivers");
  }
  ::PostMessageA(manager, WM_CLOSE, 0, 0);
  Check(WaitUntil([&] { return !::IsWindowVisible(manager); }, kActionTimeoutMs), "closing the manager hides it");
}

bool Probe::AnswerBox(DWORD id, const char* caption, const std::string& textPart, int button, const char* shot) {
  HWND box = WaitTop(id, "#32770", caption);
  if (!Check(box != nullptr, std::string("a box \"") + caption + "\" comes up")) return false;
  const std::string text = MessageBoxText(box);
  // A text that does not match fails its check, but the box is still answered so the scenario can
  // go on.
  Check(ContainsNoCase(text, textPart), "it says \"" + textPart + "\": " + text);
  if (shot != nullptr) Shot(box, shot);
  ::PostMessageA(box, WM_COMMAND, button, 0);
  // True once the box is destroyed or hidden within kActionTimeoutMs.
  return WaitUntil([&] { return ::IsWindow(box) == FALSE || !::IsWindowVisible(box); }, kActionTimeoutMs);
}

// The file name goes into the dialog's name field as a person would type it, then Open.
bool Probe::ChooseInFileDialog(DWORD id, const char* title, const std::string& path) {
  HWND dialog = WaitTop(id, "#32770", title);
  if (!Check(dialog != nullptr, std::string("the file dialog \"") + title + "\" comes up")) return false;
  HWND name = nullptr;
  // The name field may appear after the dialog window itself, so it is waited for.
  WaitUntil([&] { return (name = FindChild(dialog, "Edit", nullptr, true)) != nullptr; }, kActionTimeoutMs);
  if (!Check(name != nullptr, "it has a file name field")) return false;
  ::SendMessageTimeoutA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), SMTO_ABORTIFHUNG, 5000, nullptr);
  Shot(dialog, "16-add-task-dialog");
  ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  return Check(WaitUntil([&] { return ::IsWindow(dialog) == FALSE; }, kActionTimeoutMs), "Open closes the dialog");
}

// A file goes into the quarantine by hand, is deleted, restored byte for byte, and the
// quarantine is cleared again.
void Probe::CheckQuarantineManager(DWORD id, HWND main, const std::string& folder) {
  const std::string sample = folder + "\\probe-sample\\sample.exe";
  const std::string content = "harmless file the probe puts into the quarantine\r\n";
  ::CreateDirectoryA((folder + "\\probe-sample").c_str(), nullptr);
  Check(WriteWholeFile(sample, content), "a file to quarantine: " + sample);

  Check(PressAndWait(main, "Quarantine",
                     [&] { return FindTopWindow(id, "TForm9", "Quarantine Manager", true) != nullptr; }),
        "Quarantine opens the Quarantine Manager");
  HWND manager = FindTopWindow(id, "TForm9", "Quarantine Manager", true);
  if (manager == nullptr) return;
  HWND list = VisibleList(manager);
  // The list must be empty at the start, with nothing quarantined yet.
  Check(list != nullptr && ListViewRows(list).empty(), "its list is empty while nothing is quarantined");
  // The manager is not modal, so the main window is expected to stay enabled while it is open.
  Check(::IsWindowEnabled(main), "the main window still takes input");

  HWND add = VisibleButton(manager, "Add Task");
  if (!Check(add != nullptr, "Add Task is there")) return;
  Press(add);
  // A false return means the dialog never came or never closed, and the rest of the scenario is
  // skipped.
  if (!ChooseInFileDialog(id, "Add task into Quaranteen", sample)) return;
  AnswerBox(id, "Sentrel Pro v4 - SE", "File added to Quarantine", IDOK);
  auto rows = ListViewRows(list);
  // The single row must show the file's path, the task Unknown, and a check mark.
  Check(rows.size() == 1 && rows[0][0] == sample && rows[0][1] == "Unknown" && ListViewChecked(list, 0),
        "the file is listed, checked, with the task Unknown");
  Shot(manager, "15-quarantine-manager");

  ::DeleteFileA(sample.c_str());
  // The original file is deleted just before the restore, so the byte comparison afterwards can
  // only pass if the restore wrote the file back.
  Press(VisibleButton(manager, "Restore selected tasks"));
  AnswerBox(id, "Question", "Do you want to restore selected tasks?", IDYES);
  AnswerBox(id, "Information", "Selected tasks have been restored!", IDOK, "17-quarantine-restored");
  rows = ListViewRows(list);
  Check(rows.size() == 1 && rows[0][0] == "File restored...", "the row says the file was restored");
  Check(ReadWholeFile(sample) == content, "the file is back byte for byte");
  // Refresh drops the restored entry, so the list must become empty.
  Check(PressAndWait(manager, "Refresh", [&] { return ListViewRows(list).empty(); }),
        "after Refresh the restored file is no longer listed");

  // The manager is not modal: behind the main window, the Quarantine button brings it back.
  ::SetForegroundWindow(main);
  // The main window is brought to the front first, so the Quarantine press has to raise the open
  // manager again rather than open a second one.
  if (Check(WaitUntil([&] { return ::GetForegroundWindow() == main; }, kActionTimeoutMs),
            "the main window can come in front of the manager")) {
    Press(VisibleButton(main, "Quarantine"));
    Check(WaitUntil([&] { return ::GetForegroundWindow() == manager; }, kActionTimeoutMs),
          "Quarantine again brings the open manager to the front");
  }

  Press(VisibleButton(manager, "Clear Quarantine"));
  AnswerBox(id, "Question", "Do you want to clear quarantine?", IDYES);
  AnswerBox(id, "Sentrel Pro v4 - SE", "Quarantine cleared!", IDOK);
  // Clearing is proved by the list file Quarantine.info being gone from the program's folder.
  Check(::GetFileAttributesA((folder + "\\Quarantine.info").c_str()) == INVALID_FILE_ATTRIBUTES,
        "Quarantine.info is gone");
  Press(VisibleButton(manager, "Close"));
  Check(WaitUntil([&] { return !::IsWindowVisible(manager); }, kActionTimeoutMs), "Close hides the manager");
}

// The German texts are written in code page 1252, each escape ended by the end of its literal.
std::string Probe::PrepareGerman(const std::string& folder) {
  const std::string program = Prepare(folder, /*withDatabase=*/true);
  ::CreateDirectoryA((folder + "\\Languages").c_str(), nullptr);
  Check(::CopyFileA(languageFile_.c_str(), (folder + "\\Languages\\Deutsch.vlng").c_str(), FALSE) != FALSE,
        "Deutsch.vlng copied into " + folder + "\\Languages");
  // The language is chosen through the saved registry value that the program reads when it starts.
  Check(SetRegistryString(HKEY_CURRENT_USER, kLanguageKey, "Language", "Deutsch.vlng"),
        "the saved language is Deutsch.vlng");
  return program;
}

void Probe::German() {
  std::printf("== a start in German\n");
  const std::string folder = "C:\\sentrel-probe-de";
  Started started = Start(PrepareGerman(folder));
  HWND welcome = WaitTop(started.id, "TFormW", "Welcome", kStartTimeoutMs);
  // On failure the program is ended and the language value removed, so later scenarios start
  // without it.
  if (!Check(welcome != nullptr, "the welcome window comes up")) {
    WaitForExit(started, 0);
    DeleteRegistryValue(HKEY_CURRENT_USER, kLanguageKey, "Language");
    return;
  }
  HWND main = FindTopWindow(started.id, "TForm1", kMainCaption, false);
  Check(VisibleButton(welcome, "Weiter >>") != nullptr, "its continue button says \"Weiter >>\"");
  Shot(welcome, "20-de-welcome");
  Check(PressAndWait(welcome, "Weiter >>", [&] { return main != nullptr && ::IsWindowVisible(main); }),
        "\"Weiter >>\" shows the main window");
  HWND status = FindChild(main, "msctls_statusbar32", nullptr, true);
  Check(status != nullptr && StatusBarText(status, 2) == std::string("Datenbankstand: ") + kDatabaseDate,
        "the third panel shows the database date after message 62 in German");
  Check(FindChild(main, "Button", "Willkommen", true) != nullptr, "the group box says \"Willkommen\"");
  // A hex escape takes every hex digit that follows it, so written as one literal the escape would
  // also swallow "fe". Ending the literal ends the escape, and adjacent literals are joined
  // afterwards. "Ausgew\xe4hlte" needs no split because h is not a hex digit.
  Check(VisibleButton(main,
                      "Auf Viren pr\xfc"
                      "fen") != nullptr,
        "the scan button is in German");
  Check(VisibleButton(main,
                      "Schlie\xdf"
                      "en") != nullptr,
        "the close button is in German");
  Shot(main, "21-de-main-window");

  Check(PressAndWait(main, "Autostart-Dateien",
                     [&] {
                       return VisibleButton(main,
                                            "Werte l\xf6"
                                            "schen") != nullptr;
                     }),
        "\"Autostart-Dateien\" shows the startup list page");
  Check(FindChild(main, "Static", "Autostart-Dateien:", true) != nullptr, "with its label in German");
  Shot(main, "22-de-startup-files");
  Check(PressAndWait(main, "Details", [&] { return FindTopWindow(started.id, "TfrmMain", nullptr, true) != nullptr; }),
        "Details opens the Runtime & Process Manager");
  HWND manager = FindTopWindow(started.id, "TfrmMain", nullptr, true);
  if (manager != nullptr) {
    Check(FindChild(manager, "Static", "Registrierung:", true) != nullptr, "its labels are in German");
    Shot(manager, "23-de-runtime-manager-startup");
    HWND tabs = FindChild(manager, "SysTabControl32", nullptr, true);
    if (tabs != nullptr) {
      ClickTab(tabs, 1);
      Check(WaitUntil([&] { return FindChild(manager, "Button", "Starttyp", true) != nullptr; }, kActionTimeoutMs),
            "the services tab has its buttons in German");
      Shot(manager, "24-de-runtime-manager-services");
      ClickTab(tabs, 2);
      Check(WaitUntil([&] { return FindChild(manager, "Static", "Tastaturfiltertreiber:", true) != nullptr; },
                      kActionTimeoutMs),
            "the drivers tab has its labels in German");
      Shot(manager, "25-de-runtime-manager-drivers");
    }
    ::PostMessageA(manager, WM_CLOSE, 0, 0);
    WaitUntil([&] { return !::IsWindowVisible(manager); }, kActionTimeoutMs);
  }
  // Back to the first page, recognised by its Quarantine button.
  PressAndWait(main,
               "Zur\xfc"
               "ck",
               [&] {
                 return VisibleButton(main,
                                      "Quarant\xe4"
                                      "ne") != nullptr;
               });

  Check(PressAndWait(main,
                     "Quarant\xe4"
                     "ne",
                     [&] { return FindTopWindow(started.id, "TForm9", nullptr, true) != nullptr; }),
        "\"Quarant\xe4ne\" opens the Quarantine Manager");
  HWND quarantine = FindTopWindow(started.id, "TForm9", nullptr, true);
  if (quarantine != nullptr) {
    Check(VisibleButton(quarantine,
                        "Quarant\xe4"
                        "ne leeren") != nullptr &&
              VisibleButton(quarantine, "Ausgew\xe4hlte wiederherstellen") != nullptr,
          "its buttons are in German");
    Shot(quarantine, "26-de-quarantine-manager");
    Press(VisibleButton(quarantine,
                        "Schlie\xdf"
                        "en"));
    Check(WaitUntil([&] { return !::IsWindowVisible(quarantine); }, kActionTimeoutMs),
          "\"Schlie\xdf"
          "en\" hides the manager");
  }

  HWND report = nullptr;
  Check(PressAndWait(main,
                     "Vollst\xe4"
                     "ndiger Bericht",
                     [&] {
                       // The lambda also stores the window, so it is at hand once the wait has
                       // ended.
                       report = FindTopWindow(started.id, "TFormR", "Berichtsverwaltung", true);
                       return report != nullptr;
                     }),
        "\"Vollst\xe4ndiger Bericht\" opens the report manager, titled in German");
  if (report != nullptr) {
    Check(VisibleButton(report,
                        "Auswahl l\xf6"
                        "schen") != nullptr &&
              VisibleButton(report, "Aktualisieren") != nullptr,
          "its buttons are in German");
    bool legend = false;
    // The legend is found by the quoted word in any visible label of the window.
    for (HWND label : Children(report, "Static", true)) legend = legend || ContainsNoCase(TextOf(label), "\"Neu\"");
    Check(legend, "its legend is in German");
    Shot(report, "27-de-report-manager");
    Check(PressAndWait(report, "Bericht speichern",
                       [&] { return FindTopWindow(started.id, "TForm12", nullptr, true) != nullptr; }),
          "its save button shows the Log Optimizer");
    HWND optimizer = FindTopWindow(started.id, "TForm12", nullptr, true);
    if (optimizer != nullptr) {
      Shot(optimizer, "28-de-log-optimizer");
      ::PostMessageA(optimizer, WM_CLOSE, 0, 0);
      WaitUntil([&] { return !::IsWindowVisible(optimizer); }, kActionTimeoutMs);
    }
    ::PostMessageA(report, WM_CLOSE, 0, 0);
    WaitUntil([&] { return !::IsWindowVisible(report); }, kActionTimeoutMs);
  }
  CloseMain(started, main);
  DeleteRegistryValue(HKEY_CURRENT_USER, kLanguageKey, "Language");
}

// From the start of the process to the welcome window on the screen, a few times with
// the German file chosen and a few without, one after the other; the medians are printed.
void Probe::StartTime() {
  std::printf("== start times with and without a language file\n");
  // The German copy is prepared once; each start below only switches the registry value.
  const std::string program = PrepareGerman("C:\\sentrel-probe-time");
  constexpr int kRuns = 7;
  std::vector<unsigned long> with;
  std::vector<unsigned long> without;
  // run goes from 0 to 14, fifteen starts. Run 0 is discarded; the seven odd runs are German and
  // the seven even runs from 2 to 14 are not, so neither language gets all the early or all the
  // late starts.
  for (int run = 0; run <= kRuns * 2; ++run) {
    const bool german = run % 2 == 1;
    if (german) {
      SetRegistryString(HKEY_CURRENT_USER, kLanguageKey, "Language", "Deutsch.vlng");
    } else {
      DeleteRegistryValue(HKEY_CURRENT_USER, kLanguageKey, "Language");
    }
    // Timed from just before CreateProcess until the welcome window is found, so the figure
    // includes the polling interval of WaitForWindow.
    const DWORD began = ::GetTickCount();
    Started started = Start(program);
    HWND welcome = WaitForWindow([&] { return FindTopWindow(started.id, "TFormW", "Welcome", true); }, kStartTimeoutMs);
    const unsigned long elapsed = ::GetTickCount() - began;
    // A German start is recognised by its continue button. A start in the wrong language fails its
    // check, but its time still counts toward the median.
    const bool inGerman = welcome != nullptr && VisibleButton(welcome, "Weiter >>") != nullptr;
    Check(welcome != nullptr && inGerman == german, std::string("start ") + std::to_string(run) +
                                                        (german ? " in German" : " in English") + ": " +
                                                        std::to_string(elapsed) + " ms");
    if (welcome != nullptr) ::PostMessageA(welcome, WM_CLOSE, 0, 0);
    WaitForExit(started);
    // The first start warms Wine's caches and counts for neither.
    if (run == 0) continue;
    (german ? with : without).push_back(elapsed);
  }
  // Takes the vector by value and sorts that copy. With seven times the median is the fourth, at
  // index 7 / 2 = 3; an empty list gives 0.
  auto median = [](std::vector<unsigned long> times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0ul : times[times.size() / 2];
  };
  std::printf(
      "       start to welcome window, median of %d: %lu ms without a language file, %lu ms with Deutsch.vlng\n", kRuns,
      median(without), median(with));
  DeleteRegistryValue(HKEY_CURRENT_USER, kLanguageKey, "Language");
}

// A scan finds a file; "Add to Quarantine" cannot store it, since this probe holds the quarantine
// list's lock as another program would; Yes to the fix offered then keeps the file where it is, and
// the window says why.
void Probe::QuarantineRefused() {
  std::printf("== the fix after a quarantine that could not store the file\n");
  const std::string folder = "C:\\sentrel-probe-keep";
  // Prepared without a database so the scenario can write one that flags its own file below.
  const std::string program = Prepare(folder, /*withDatabase=*/false);
  char temp[MAX_PATH] = {};
  ::GetTempPathA(MAX_PATH, temp);
  // GetTempPathA returns the folder with a trailing backslash, so the file name is appended
  // directly.
  const std::string victim = std::string(temp) + "sentrel-probe-keep.exe";
  const std::string body = "a harmless file the probe's database flags";
  Check(WriteWholeFile(victim, body), "a file to find: " + victim);
  SignatureDatabase database;
  // Besides the date and [Start] lines, this database holds a rule naming the file written above
  // through the temp folder, so the scan is expected to find it.
  database.Stream().Assign(std::string(kDatabaseDate) +
                           "\r\n[Start]\r\n[Probe.Keep]:%%WinTemp%%\\sentrel-probe-keep.exe\r\n_end\r\n");
  win32::Win32FileSystem files;
  Check(database.Save(files, folder + "\\files.dat"), "files.dat that flags it");
  ::DeleteFileA((folder + "\\Quarantine.info").c_str());
  // Quarantine.info is deleted just before, so the quarantine starts empty. The lock is taken with
  // a zero wait; a null result means the lock is not held, which fails the check, though the
  // scenario goes on.
  std::unique_ptr<FileLock> listLock = files.TakeLock(folder + "\\Quarantine.info.lock", std::chrono::milliseconds(0));
  Check(listLock != nullptr, "the probe holds the quarantine list's lock");

  Started started = Start(program);
  HWND welcome = WaitTop(started.id, "TFormW", "Welcome", kStartTimeoutMs);
  HWND main = FindTopWindow(started.id, "TForm1", kMainCaption, false);
  // The main window is looked up hidden; if either window is missing the program is ended at once.
  if (!Check(welcome != nullptr && main != nullptr, "the program comes up")) {
    WaitForExit(started, 0);
    return;
  }
  PressAndWait(welcome, "Continue >>", [&] { return ::IsWindowVisible(main) != FALSE; });
  PressAndWait(main, "Scan for viruses",
               [&] { return FindTopWindow(started.id, "#32770", "Question", true) != nullptr; });
  AnswerBox(started.id, "Question", "Would you like to scan your computer", IDYES);
  // The scan ends with its box.
  if (HWND found = WaitTop(started.id, "#32770", nullptr, kStartTimeoutMs)) {
    // The first box after the scan must report dangerous files; whatever it says, OK dismisses it.
    Check(ContainsNoCase(MessageBoxText(found), "Dangerous files"), "the scan found it: " + MessageBoxText(found));
    ::PostMessageA(found, WM_COMMAND, IDOK, 0);
    WaitUntil([&] { return ::IsWindow(found) == FALSE || !::IsWindowVisible(found); }, kActionTimeoutMs);
  }
  // The button must be there and enabled, and the main window must take input again.
  Check(WaitUntil(
            [&] {
              HWND add = VisibleButton(main, "Add to Quarantine");
              return add != nullptr && ::IsWindowEnabled(add) && ::IsWindowEnabled(main);
            },
            kActionTimeoutMs),
        "Add to Quarantine is offered");
  Shot(main, "40-scan-found");
  Press(VisibleButton(main, "Add to Quarantine"));
  AnswerBox(started.id, "Question", "add selected alerts in Quarantine", IDYES);
  // Every box that follows: Yes to the fix offered, OK to the others; what they said is kept.
  std::string said;
  // The loop ends only after 8 seconds pass with no new box, so the last box of the series is
  // always followed by that pause.
  for (;;) {
    HWND box = WaitTop(started.id, "#32770", nullptr, 8000);
    if (box == nullptr) break;
    const std::string text = MessageBoxText(box);
    said += text + "\n";
    const bool question = ContainsNoCase(text, "Do you wish to fix");
    // The length of the collected text grows with each box, so used as a suffix it keeps
    // screenshot names from repeating.
    if (!question) Shot(box, "41-box-" + std::to_string(said.size()));
    ::PostMessageA(box, WM_COMMAND, question ? IDYES : IDOK, 0);
    WaitUntil([&] { return ::IsWindow(box) == FALSE || !::IsWindowVisible(box); }, kActionTimeoutMs);
  }
  Check(ContainsNoCase(said, "Do you wish to fix"), "the fix is offered: " + said);
  Check(ContainsNoCase(said, "left where they are"), "the window says the file was kept without a copy");
  // The file whose copy failed must still exist with its bytes unchanged.
  Check(ReadWholeFile(victim) == body, "the file whose copy failed is still there, as it was");
  Shot(main, "42-after-fix");
  // The lock is released before the program is closed.
  listLock.reset();
  CloseMain(started, main);
  ::DeleteFileA(victim.c_str());
}

// Posting WM_CLOSE asks the main window to close; WaitForExit then waits up to kExitTimeoutMs and
// ends the program itself if needed, which fails the check.
void Probe::CloseMain(Started& started, HWND main) {
  ::PostMessageA(main, WM_CLOSE, 0, 0);
  Check(WaitForExit(started) == 0, "closing the main window ends the program with exit code 0");
}

void Probe::RefusedOnWindows2000() {
  std::printf("== a start on a system that reports Windows 2000\n");
  const std::string folder = "C:\\sentrel-probe";
  Prepare(folder, /*withDatabase=*/true);
  // A separately named copy, because Wine's AppDefaults settings apply by executable name: only
  // this copy is told it runs on Windows 2000, the others in the folder are not.
  const std::string program = folder + "\\sentrel-w2k.exe";
  ::CopyFileA(sentrel_.c_str(), program.c_str(), FALSE);
  Check(SetRegistryString(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\sentrel-w2k.exe", "Version", "win2k"),
        "the prefix reports Windows 2000 to sentrel-w2k.exe");
  Started started = Start(program);
  HWND box = WaitTop(started.id, "#32770", "Sentrel Pro", kStartTimeoutMs);
  if (Check(box != nullptr, "the refusal comes up captioned Sentrel Pro")) {
    Check(MessageBoxText(box) == "Sentrel Pro v4 only supports Microsoft Windows XP, Vista and Win7 platform.",
          "with message 61: " + MessageBoxText(box));
    // Neither the welcome nor the main window may be visible while the refusal is up.
    Check(FindTopWindow(started.id, "TFormW", nullptr, true) == nullptr &&
              FindTopWindow(started.id, "TForm1", nullptr, true) == nullptr,
          "no window of the program is shown");
    Check(FindTopWindow(started.id, "TApplication", nullptr, true) == nullptr,
          "the application window is not shown either, so no task bar button stands behind the box");
    Shot(box, "13-refusal");
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  }
  // The refused start must end with exit code 1, not 0.
  Check(WaitForExit(started) == 1, "the refused start ends with exit code 1");
}

void Probe::UpgradeHandoff() {
  std::printf("== the upgrade handoff\n");
  const std::string folder = "C:\\sentrel-probe-upgrade";
  const std::string program = Prepare(folder, /*withDatabase=*/true);
  const std::string upgrade = folder + "\\senxt.exe";
  // The image the new program must end up holding: the original bytes plus the mark.
  const std::string newImage = ReadWholeFile(sentrel_) + kUpgradeMark;

  // The old version is still running when the upgrade starts, as after a download.
  Started old = Start(program);
  HWND oldWelcome = WaitTop(old.id, "TFormW", "Welcome", kStartTimeoutMs);
  Check(oldWelcome != nullptr, "the old version runs");
  // The upgrade file is written while the old version still runs.
  Check(WriteWholeFile(upgrade, newImage), "it has downloaded the upgrade senxt.exe");
  Started handoff = Start(upgrade);
  ::Sleep(1500);
  // The old version is closed only after the handoff has had 1.5 seconds to start, so the two
  // overlap.
  if (oldWelcome != nullptr) ::PostMessageA(oldWelcome, WM_CLOSE, 0, 0);
  Check(WaitForExit(old) == 0, "the old version ends");
  Check(WaitForExit(handoff) == 0, "the handoff ends with exit code 0");
  // The program file must now hold exactly the upgrade's bytes.
  Check(ReadWholeFile(program) == newImage, "sentrel.exe now holds the upgrade's image");
  Check(::GetFileAttributesA((folder + "\\senxt.log").c_str()) == INVALID_FILE_ATTRIBUTES, "no handoff problem logged");
  // Looks for a welcome window whose handle differs from the old one's, since the new program's id
  // is not known beforehand.
  HWND welcome = WaitForWindow(
      [&] {
        HWND found = FindTopWindow(0, "TFormW", "Welcome", true);
        return found != oldWelcome ? found : nullptr;
      },
      kStartTimeoutMs);
  if (!Check(welcome != nullptr, "the new sentrel.exe was started and shows its welcome window")) return;
  DWORD newId = 0;
  ::GetWindowThreadProcessId(welcome, &newId);
  Started upgraded;
  upgraded.id = newId;
  // Opened by the id of the window's owner, with the rights to wait on it, read its image path and
  // end it, so WaitForExit works on it as on a started process.
  upgraded.process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, newId);
  char path[MAX_PATH] = {};
  DWORD length = MAX_PATH;
  if (upgraded.process != nullptr) ::QueryFullProcessImageNameA(upgraded.process, 0, path, &length);
  // The running image's path must contain the program's path, case ignored, proving the new
  // process runs from the replaced file.
  Check(ContainsNoCase(path, program), std::string("it runs from sentrel.exe: ") + path);
  Shot(welcome, "14-after-upgrade");
  ::PostMessageA(welcome, WM_CLOSE, 0, 0);
  Check(WaitForExit(upgraded) == 0, "the upgraded program ends with exit code 0");
}

// The whole upgrade as a person sees it: the automatic check finds a newer program on the
// update server, Yes opens the upgrade dialog, the download ends in the box, the program
// ends with code 1, the started senxt.exe replaces sentrel.exe and the new one comes up.
void Probe::ProgramUpgrade() {
  std::printf("== a program upgrade from the update server\n");
  const char* url = std::getenv("SENTREL_UPDATE_URL");
  const char* imagePath = std::getenv("SENTREL_UPGRADE_IMAGE");
  // Without both variables the scenario stops here after one failed check.
  if (!Check(url != nullptr && imagePath != nullptr, "the update server and its program are named")) return;
  const std::string newImage = ReadWholeFile(imagePath);
  // A sanity bound: a served file of 100000 bytes or fewer is not taken as a program.
  Check(newImage.size() > 100000, "the served program has " + std::to_string(newImage.size()) + " bytes");
  const std::string folder = "C:\\sentrel-probe-update";
  const std::string program = Prepare(folder, /*withDatabase=*/true);
  // The program reads this value when it starts, so it is set before the start.
  Check(SetRegistryString(HKEY_LOCAL_MACHINE, kOptionsKey, kUpdateServerValue, url),
        std::string("the program is pointed at ") + url);

  Started started = Start(program);
  HWND welcome = WaitTop(started.id, "TFormW", "Welcome", kStartTimeoutMs);
  if (!Check(welcome != nullptr, "the welcome window comes up")) {
    WaitForExit(started, 0);
    return;
  }
  HWND main = FindTopWindow(started.id, "TForm1", nullptr, false);
  Check(PressAndWait(welcome, "Continue >>", [&] { return main != nullptr && ::IsWindowVisible(main); }),
        "continue shows the main window");

  HWND question = WaitTop(started.id, "#32770", "Information");
  if (!Check(question != nullptr, "the automatic check asks about the newer program")) {
    WaitForExit(started, 0);
    return;
  }
  const std::string questionText = MessageBoxText(question);
  Check(ContainsNoCase(questionText, "Your program version is out of date, do you want to upgrade it?") &&
            ContainsNoCase(questionText, "New version is "),
        "with messages 100 to 102: " + questionText);
  // The question is modal; the main window must be disabled while it asks.
  Check(!::IsWindowEnabled(main), "the main window takes no input while it asks");
  Shot(question, "18-upgrade-question");
  ::PostMessageA(question, WM_COMMAND, IDYES, 0);

  HWND dialog = WaitTop(started.id, "TForm4", "Upgrading...");
  if (!Check(dialog != nullptr, "Yes opens the upgrade dialog")) {
    WaitForExit(started, 0);
    return;
  }
  // Returns the text of the first visible label containing the part, or an empty string;
  // progressText calls it afresh at each poll, so the label is read as it changes.
  auto labelWith = [&](const char* part) {
    for (HWND label : Children(dialog, "Static", true)) {
      if (ContainsNoCase(TextOf(label), part)) return TextOf(label);
    }
    return std::string();
  };
  Check(!labelWith("New version is ").empty(), "its label names the new version: " + labelWith("New version is "));
  Check(!::IsWindowEnabled(main), "the main window takes no input while the dialog is up");
  HWND bar = FindChild(dialog, "msctls_progress32", nullptr, true);
  Check(bar != nullptr, "the dialog has its progress bar");
  auto progressText = [&] { return labelWith("Downloading "); };
  // Accepted only when the Downloading label is present and the position lies strictly between 5
  // and 95, so an empty bar or an already full one does not count as moving.
  const bool moving = WaitUntil(
      [&] {
        if (bar == nullptr || progressText().empty()) return false;
        const LRESULT position = ::SendMessageA(bar, PBM_GETPOS, 0, 0);
        return position > 5 && position < 95;
      },
      kDownloadTimeoutMs);
  if (Check(moving, "the transfer shows its progress: " + progressText())) Shot(dialog, "19-upgrade-dialog");

  HWND finished = WaitTop(started.id, "#32770", "Finished", kDownloadTimeoutMs);
  if (!Check(finished != nullptr, "the finished download says so")) {
    WaitForExit(started, 0);
    return;
  }
  Check(MessageBoxText(finished) == "Sentrel Pro is upgraded!", "with message 149: " + MessageBoxText(finished));
  Check(FindChild(dialog, "Static", "Finished...", true) != nullptr, "the dialog's label says Finished...");
  // After the download the bar must stand at 100.
  Check(bar != nullptr && ::SendMessageA(bar, PBM_GETPOS, 0, 0) == 100, "the bar is full");
  // The downloaded senxt.exe must equal the served file byte for byte.
  Check(ReadWholeFile(folder + "\\senxt.exe") == newImage, "senxt.exe holds the served program");
  Shot(finished, "20-upgrade-finished");
  ::PostMessageA(finished, WM_COMMAND, IDOK, 0);
  // After OK the old version is expected to end with exit code 1, not 0.
  Check(WaitForExit(started) == 1, "the old version ends with exit code 1");

  // Polled, since the replacement happens in the started senxt.exe after the old version has
  // ended.
  Check(WaitUntil([&] { return ReadWholeFile(program) == newImage; }, kStartTimeoutMs),
        "the started senxt.exe has replaced sentrel.exe");
  HWND upgradedWelcome = WaitForWindow(
      [&] {
        HWND found = FindTopWindow(0, "TFormW", "Welcome", true);
        return found != welcome ? found : nullptr;
      },
      kStartTimeoutMs);
  if (!Check(upgradedWelcome != nullptr, "the new sentrel.exe runs and shows its welcome window")) return;
  DWORD newId = 0;
  ::GetWindowThreadProcessId(upgradedWelcome, &newId);
  Started upgraded;
  upgraded.id = newId;
  upgraded.process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, newId);
  char path[MAX_PATH] = {};
  DWORD length = MAX_PATH;
  if (upgraded.process != nullptr) ::QueryFullProcessImageNameA(upgraded.process, 0, path, &length);
  Check(ContainsNoCase(path, program), std::string("it runs from sentrel.exe: ") + path);
  Shot(upgradedWelcome, "21-upgraded-welcome");
  ::PostMessageA(upgradedWelcome, WM_CLOSE, 0, 0);
  Check(WaitForExit(upgraded) == 0, "the upgraded program ends with exit code 0");
  // The server setting is removed only when the scenario gets this far.
  DeleteRegistryValue(HKEY_LOCAL_MACHINE, kOptionsKey, kUpdateServerValue);
}

// The menu comes up in the program's own modal loop; the keys go to it as a person's would.
bool Probe::ChooseFromPopup(DWORD id, HWND list, int item, const char* shot) {
  ::PostMessageA(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(300, 200));
  // Pop-up menus are windows of the system class #32768.
  HWND menu = WaitForWindow([&] { return FindTopWindow(id, "#32768", nullptr, true); }, kActionTimeoutMs);
  if (!Check(menu != nullptr, "the pop-up menu comes up")) return false;
  if (shot != nullptr) Shot(menu, shot);
  // item + 1 down keys are posted because the first one selects the first item: item 0 takes one
  // press, item 2 takes three, then Enter chooses it.
  for (int i = 0; i <= item; ++i) ::PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
  ::PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
  // The menu counts as gone once destroyed or hidden.
  return Check(WaitUntil([&] { return ::IsWindow(menu) == FALSE || !::IsWindowVisible(menu); }, kActionTimeoutMs),
               "the menu item is chosen");
}

int Probe::RowOf(HWND list, const std::string& id, const std::string& fileName) {
  const auto rows = ListViewRows(list);
  for (size_t i = 0; i < rows.size(); ++i) {
    // Column 0 must equal id exactly. Containment both ways makes column 1 equal to fileName apart
    // from letter case. Returns -1 when no row matches.
    if (rows[i].size() > 1 && rows[i][0] == id && ContainsNoCase(rows[i][1], fileName) &&
        ContainsNoCase(fileName, rows[i][1])) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The report manager on real objects: a running program ended, a Run value removed, a
// service stopped, a file deleted and a file that stays locked reported, with a screenshot
// of the window, its menus and its boxes.
void Probe::ReportManager() {
  std::printf("== the report manager\n");
  const std::string folder = "C:\\sentrel-probe-report";
  const std::string program = Prepare(folder, /*withDatabase=*/true);
  char startupFolder[MAX_PATH] = {};
  // RegGetValueA takes the buffer size in bytes. The current user's Startup folder path comes from
  // the Shell Folders key and is created in case it does not exist.
  DWORD length = sizeof startupFolder;
  ::RegGetValueA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Startup",
                 RRF_RT_REG_SZ, nullptr, startupFolder, &length);
  ::CreateDirectoryA(startupFolder, nullptr);
  const std::string victimFile = std::string(startupFolder) + "\\sentrel-probe-victim.txt";
  const std::string lockedFile = std::string(startupFolder) + "\\sentrel-probe-locked.txt";
  Check(WriteWholeFile(victimFile, "a file the report manager deletes\r\n"), "a file to delete");
  Check(WriteWholeFile(lockedFile, "a file that stays locked\r\n"), "a file to hold locked");
  // Share mode 0 makes every other open of the file fail while this handle is held, so the program
  // cannot delete it.
  HANDLE lock = ::CreateFileA(lockedFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  Check(lock != INVALID_HANDLE_VALUE, "the probe holds it open, shared with nobody");
  const std::string valueData = folder + "\\run-target.exe /x";
  Check(SetRegistryString(HKEY_CURRENT_USER, kRunKey, "SentrelReportValue", valueData), "a Run value");
  const std::string victimProgram = folder + "\\probe-victim.exe";
  ::CopyFileA(ownPath_.c_str(), victimProgram.c_str(), FALSE);
  // A copy of this probe started with --sleep, which main turns into a 120-second wait, gives the
  // report manager a running program to end.
  Started victim = Start(victimProgram, "--sleep");
  // The snapshot of a report from before the program started and before anything of the
  // probe but the Run value: the program's row is new since then, the value's is not.
  auto json = [](std::string text) {
    std::string out;
    for (char c : text) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return "\"" + out + "\"";
  };
  // The snapshot lists no processes and only the Run value, so the started copy counts as new and
  // the value does not.
  Check(WriteWholeFile(folder + "\\Snapshot.json",
                       "{\"format\": \"sentrel-snapshot\", \"version\": 1, \"created\": \"the probe's report\",\n"
                       "\"processes\": [],\n\"startupValues\": [{\"key\": " +
                           json(std::string("HKEY_CURRENT_USER\\") + kRunKey + "\\") +
                           ", \"name\": \"SentrelReportValue\", \"data\": " + json(valueData) + "}]}\n"),
        "the last report's snapshot");

  // The contract suite's service program, registered and started for the run.
  const char* serviceVariable = std::getenv("SENTREL_PROBE_SERVICE");
  const std::string serviceProgram = serviceVariable != nullptr ? serviceVariable : "";
  SC_HANDLE manager = ::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  SC_HANDLE service = nullptr;
  // The service is created only when its program is named. If creating it fails, for example
  // because an earlier run left it registered, the existing one is opened.
  if (manager != nullptr && !serviceProgram.empty()) {
    service = ::CreateServiceA(manager, "SentrelProbeSvc", "Sentrel Probe Service", SERVICE_ALL_ACCESS,
                               SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                               serviceProgram.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    if (service == nullptr) service = ::OpenServiceA(manager, "SentrelProbeSvc", SERVICE_ALL_ACCESS);
  }
  // Gives 0 when there is no service handle or the status query fails.
  auto serviceState = [&] {
    SERVICE_STATUS status = {};
    return service != nullptr && ::QueryServiceStatus(service, &status) ? status.dwCurrentState : 0;
  };
  if (Check(service != nullptr, "a service of the test: " + serviceProgram)) {
    ::StartServiceA(service, 0, nullptr);
    Check(WaitUntil([&] { return serviceState() == SERVICE_RUNNING; }, kActionTimeoutMs), "the service runs");
  }

  Started started = Start(program);
  HWND welcome = WaitTop(started.id, "TFormW", "Welcome", kStartTimeoutMs);
  HWND main = FindTopWindow(started.id, "TForm1", nullptr, false);
  // Continue is pressed only when the welcome window came; the wait ends when the main window is
  // visible.
  if (welcome != nullptr) PressAndWait(welcome, "Continue >>", [&] { return ::IsWindowVisible(main) != FALSE; });
  HWND form = nullptr;
  if (Check(main != nullptr && PressAndWait(main, "Full report log",
                                            [&] {
                                              form = FindTopWindow(started.id, "TFormR", "Report Manager", true);
                                              return form != nullptr;
                                            }),
            "Full report log opens the report manager")) {
    HWND list = VisibleList(form);
    // The window comes up first and fills its list while it keeps itself alive.
    const bool filled = WaitUntil([&] { return RowOf(list, "Proc", victimProgram) >= 0; }, kStartTimeoutMs);
    Check(filled, "the list is filled: " + std::to_string(ListViewRows(list).size()) + " rows");
    const int processRow = RowOf(list, "Proc", victimProgram);
    Check(processRow >= 0, "it lists the running program");
    Check(RowOf(list, "RegStartup", valueData) >= 0, "the Run value as stored");
    Check(RowOf(list, "Startup", victimFile) >= 0 && RowOf(list, "Startup", lockedFile) >= 0,
          "the Startup folder's files");
    Check(serviceProgram.empty() || RowOf(list, "Service", serviceProgram) >= 0, "the service's program");
    auto since = [&](int row) {
      const auto rows = ListViewRows(list);
      return row >= 0 && row < static_cast<int>(rows.size()) && rows[row].size() > 4 ? rows[row][4] : "<none>";
    };
    Check(since(processRow) == "New", "the program started since the last report is marked New: " + since(processRow));
    Check(since(RowOf(list, "RegStartup", valueData)).empty(),
          "the Run value that was there is not: " + since(RowOf(list, "RegStartup", valueData)));
    bool legend = false;
    for (HWND label : Children(form, "Static", true))
      legend = legend || ContainsNoCase(TextOf(label), "at the last full report");
    Check(legend, "the legend says what New means");
    Shot(form, "20-report-manager");

    SetListViewChecked(list, processRow, true);
    // Item 0 of the menu for the checked process row ends that program; WaitForExit gives 0 or
    // more only when it ended in time.
    if (ChooseFromPopup(started.id, list, 0, "21-report-manager-process-menu")) {
      Check(WaitForExit(victim, kActionTimeoutMs) >= 0, "Terminate proceses ends the program");
      Check(RowOf(list, "Proc", victimProgram) < 0, "and removes its row");
    }

    SelectListViewRow(list, RowOf(list, "RegStartup", valueData));
    if (ChooseFromPopup(started.id, list, 0, "22-report-manager-value-menu")) {
      HKEY run = nullptr;
      bool gone = true;
      if (::RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &run) == ERROR_SUCCESS) {
        // gone stays true when the Run key cannot be opened as well as when the value is absent.
        gone = ::RegQueryValueExA(run, "SentrelReportValue", nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS;
        ::RegCloseKey(run);
      }
      Check(gone, "Delete values removes the Run value");
      Check(RowOf(list, "RegStartup", valueData) < 0, "and its row");
    }

    if (service != nullptr) {
      // The command ends the service's program by its name before it asks the service to
      // stop; Wine's service manager does not notice a service program that was ended, so
      // what is checked is that the program is gone.
      SERVICE_STATUS_PROCESS status = {};
      DWORD needed = 0;
      ::QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status), sizeof status, &needed);
      // Opened before the command is chosen, so the handle can be waited on after the process has
      // ended.
      HANDLE serviceProcess = ::OpenProcess(SYNCHRONIZE, FALSE, status.dwProcessId);
      SelectListViewRow(list, RowOf(list, "Service", serviceProgram));
      if (ChooseFromPopup(started.id, list, 0, "23-report-manager-service-menu")) {
        Check(serviceProcess != nullptr && ::WaitForSingleObject(serviceProcess, kActionTimeoutMs) == WAIT_OBJECT_0,
              "Terminate service ends the service's program");
        // The service's row stays in the list after its program is ended.
        Check(RowOf(list, "Service", serviceProgram) >= 0, "and its row stays");
      }
      if (serviceProcess != nullptr) ::CloseHandle(serviceProcess);
    }

    // Both files are checked; the locked one cannot be deleted while the probe's handle is open.
    SetListViewChecked(list, RowOf(list, "Startup", lockedFile), true);
    SetListViewChecked(list, RowOf(list, "Startup", victimFile), true);
    Shot(form, "24-report-manager-checked");
    Press(VisibleButton(form, "Delete selected"));
    AnswerBox(started.id, "Question", "Do you want to delete selected items?", IDYES);
    // The locked file comes first, after the forced delete's time is up; the next file goes
    // and the pass starts again from the top, so the locked file is named twice.
    AnswerBox(started.id, "Error", "Cannot delete file " + lockedFile + ".", IDOK, "25-report-manager-locked");
    AnswerBox(started.id, "Error", "Cannot delete file " + lockedFile + ".", IDOK);
    // The unlocked file must be gone from disk.
    Check(::GetFileAttributesA(victimFile.c_str()) == INVALID_FILE_ATTRIBUTES, "Delete selected deleted the file");
    Check(RowOf(list, "Startup", victimFile) < 0 && RowOf(list, "Startup", lockedFile) >= 0,
          "its row is gone, the locked file's row stays");

    Check(PressAndWait(form, "Save full report log",
                       [&] { return FindTopWindow(started.id, "TForm12", "Log Optimizer", true) != nullptr; }),
          "Save full report log shows the Log Optimizer");
    HWND optimizer = FindTopWindow(started.id, "TForm12", "Log Optimizer", true);
    if (optimizer != nullptr) {
      Shot(optimizer, "26-log-optimizer");
      // Cancel must hide the Log Optimizer; the result of the wait is not checked.
      PressAndWait(optimizer, "Cancel", [&] { return !::IsWindowVisible(optimizer); });
    }
  }
  // Closing the program comes first; then the sleeping copy is ended at once if it still runs, and
  // the lock handle is closed before the locked file is deleted.
  if (main != nullptr) CloseMain(started, main);
  if (victim.process != nullptr) WaitForExit(victim, 0);
  ::CloseHandle(lock);
  ::DeleteFileA(lockedFile.c_str());
  ::DeleteFileA(victimFile.c_str());
  DeleteRegistryValue(HKEY_CURRENT_USER, kRunKey, "SentrelReportValue");
  // Stops the service, marks it for deletion and closes its handle, whether or not the stop
  // succeeded.
  if (service != nullptr) {
    SERVICE_STATUS status = {};
    ::ControlService(service, SERVICE_CONTROL_STOP, &status);
    ::DeleteService(service);
    ::CloseServiceHandle(service);
  }
  if (manager != nullptr) ::CloseServiceHandle(manager);
}

}  // namespace
}  // namespace sentrel::probe

// A second mode comes first: the copy the report manager ends is this same executable started with
// --sleep.
int main(int argc, char** argv) {
  // The report manager's scenario starts a copy of the probe as a program to end.
  if (argc == 2 && std::string(argv[1]) == "--sleep") {
    ::Sleep(120000);
    return 0;
  }
  // At least the program and the output folder are required; a shorter command line prints usage
  // and exits with 2.
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: gui_probe SENTREL.EXE OUTPUT-FOLDER "
                 "[missing-database|ordinary|refusal|upgrade|report-manager|program-upgrade|german|start-time|"
                 "quarantine-refused]...\n");
    return 2;
  }
  // The program is aware of the screen's density; the probe measures in the same pixels.
  ::SetProcessDPIAware();
  sentrel::probe::Probe probe(argv[1], argv[2]);
  const std::vector<std::string> chosen(argv + 3, argv + argc);
  // With no scenario named, every scenario checked through wanted runs. program-upgrade,
  // start-time and quarantine-refused are matched directly and run only when named. Example:
  // "german start-time" runs German, then StartTime.
  auto wanted = [&](const char* name) {
    return chosen.empty() || std::find(chosen.begin(), chosen.end(), name) != chosen.end();
  };
  // Scenarios run in this fixed order whatever the order on the command line.
  if (wanted("missing-database")) probe.MissingDatabase();
  if (wanted("ordinary")) probe.NormalRun();
  if (wanted("refusal")) probe.RefusedOnWindows2000();
  if (wanted("upgrade")) probe.UpgradeHandoff();
  // Only on its own: it needs an update server.
  if (std::find(chosen.begin(), chosen.end(), "program-upgrade") != chosen.end()) probe.ProgramUpgrade();
  if (wanted("report-manager")) probe.ReportManager();
  if (wanted("german")) probe.German();
  if (std::find(chosen.begin(), chosen.end(), "start-time") != chosen.end()) probe.StartTime();
  // On its own, in a prefix of its own: it holds a lock the other scenarios must not meet.
  if (std::find(chosen.begin(), chosen.end(), "quarantine-refused") != chosen.end()) probe.QuarantineRefused();
  std::printf("== %d failed check(s)\n", probe.Failures());
  // The exit code is 0 when every check passed and 1 otherwise; the count itself is on the line
  // printed just before.
  return probe.Failures() == 0 ? 0 : 1;
}
