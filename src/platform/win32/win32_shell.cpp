#include "platform/win32/win32_shell.h"

#include "platform/win32/com_owner.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstring>

namespace sentrel::win32 {
namespace {}  // namespace

// SHGetFolderPathW knows every folder the program asks for on the systems that have
// it; SHGetSpecialFolderPathW is the older call, kept for the folders some shells
// only resolve that way. Neither creates a missing folder. A folder under a profile whose
// name the code page cannot hold comes in its short form.
std::optional<std::string> Win32Shell::SpecialFolder(int csidl) {
  wchar_t path[MAX_PATH + 1] = {};
  if (SUCCEEDED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) && path[0] != L'\0') {
    std::string folder = AnsiPathFromWide(path);
    if (!folder.empty()) return folder;
  }
  path[0] = L'\0';
  if (::SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE) && path[0] != L'\0') {
    std::string folder = AnsiPathFromWide(path);
    if (!folder.empty()) return folder;
  }
  return std::nullopt;
}

// A link that loads but names no file (a link to a printer, say) has an empty target.
std::optional<std::string> Win32Shell::ShortcutTarget(const std::string& linkPath) {
  ComScope com;
  ComOwner<IShellLinkA> link;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Receive()))) {
    return std::nullopt;
  }
  ComOwner<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.Receive()))) return std::nullopt;
  const std::wstring widePath = WideFromAnsi(linkPath);
  if (widePath.empty() || FAILED(file->Load(widePath.c_str(), STGM_READ))) return std::nullopt;

  char target[MAX_PATH + 1] = {};
  WIN32_FIND_DATAA found = {};
  if (link->GetPath(target, MAX_PATH, &found, SLGP_UNCPRIORITY) != S_OK) return std::string();
  return std::string(target, strnlen(target, MAX_PATH));
}

bool Win32Shell::Open(const std::string& target, const std::string& parameters) {
  HINSTANCE result = ::ShellExecuteA(nullptr, "open", target.c_str(), parameters.empty() ? nullptr : parameters.c_str(),
                                     nullptr, SW_SHOWNORMAL);
  // Values up to 32 are error codes.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

// The Properties dialog is a shell extension's verb, reached through the item's
// context menu; that needs COM on this thread.
bool Win32Shell::ShowProperties(const std::string& path) {
  ComScope com;
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_INVOKEIDLIST;
  info.lpVerb = "properties";
  info.lpFile = path.c_str();
  info.nShow = SW_SHOW;
  return ::ShellExecuteExA(&info) != FALSE;
}

}  // namespace sentrel::win32
