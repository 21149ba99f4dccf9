#include "platform/win32/folder_link.h"

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace sentrel::contract {
namespace {

bool IsLink(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A mount-point reparse buffer: the tag, then the NT path ("\??\C:\x") and the path as shown, both
// ended by a NUL that their lengths leave out.
bool MakeJunction(const std::string& linkPath, const std::string& target) {
  if (!::CreateDirectoryA(linkPath.c_str(), nullptr)) return false;
  win32::UniqueFileHandle link(::CreateFileA(linkPath.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  const std::wstring shown = win32::WideFromAnsi(target);
  const std::wstring substitute = L"\\??\\" + shown;
  const size_t substituteBytes = substitute.size() * sizeof(wchar_t);
  const size_t shownBytes = shown.size() * sizeof(wchar_t);
  constexpr size_t kHeader = 8;       // tag, data length, reserved
  constexpr size_t kMountHeader = 8;  // the two offsets and lengths
  const size_t dataBytes = kMountHeader + substituteBytes + sizeof(wchar_t) + shownBytes + sizeof(wchar_t);
  std::vector<unsigned char> buffer(kHeader + dataBytes, 0);
  auto put16 = [&buffer](size_t at, size_t value) {
    buffer[at] = static_cast<unsigned char>(value & 0xFF);
    buffer[at + 1] = static_cast<unsigned char>(value >> 8);
  };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(buffer.data(), &tag, sizeof tag);
  put16(4, dataBytes);
  put16(8, 0);
  put16(10, substituteBytes);
  put16(12, substituteBytes + sizeof(wchar_t));
  put16(14, shownBytes);
  std::memcpy(buffer.data() + 16, substitute.data(), substituteBytes);
  std::memcpy(buffer.data() + 16 + substituteBytes + sizeof(wchar_t), shown.data(), shownBytes);
  DWORD returned = 0;
  const bool made = link && ::DeviceIoControl(link.Get(), FSCTL_SET_REPARSE_POINT, buffer.data(),
                                              static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
  link.Reset();
  if (!made) ::RemoveDirectoryA(linkPath.c_str());
  return made;
}

// The host path of a Windows path under Wine; empty elsewhere.
std::string HostPathOf(const std::string& path) {
  using ToHost = char*(CDECL*)(LPCWSTR);
  FARPROC found = ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
  // Through the generic function type, which the compiler accepts as a cast between signatures.
  const auto toHost = reinterpret_cast<ToHost>(reinterpret_cast<void (*)()>(found));
  if (toHost == nullptr) return {};
  char* host = toHost(win32::WideFromAnsi(path).c_str());
  if (host == nullptr) return {};
  std::string result(host);
  ::HeapFree(::GetProcessHeap(), 0, host);
  return result;
}

// Runs a host program under Wine and waits until the link at path is there (or gone): Wine does not
// make a host program's end waitable in time.
bool RunOnHost(const std::string& program, const std::string& arguments, const std::string& path, bool wantLink) {
  std::string commandLine = program + " " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  const std::string windowsProgram = "Z:" + program;
  if (!::CreateProcessA(windowsProgram.c_str(), commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                        nullptr, &startup, &started)) {
    return false;
  }
  ::CloseHandle(started.hThread);
  ::WaitForSingleObject(started.hProcess, 5000);
  ::CloseHandle(started.hProcess);
  for (int look = 0; look < 100; ++look) {
    if (IsLink(path) == wantLink) return true;
    ::Sleep(50);
  }
  return false;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

bool MakeFolderLink(const std::string& linkPath, const std::string& target) {
  if (MakeJunction(linkPath, target)) return IsLink(linkPath);
  const size_t cut = linkPath.find_last_of('\\');
  if (cut == std::string::npos) return false;
  const std::string hostFolder = HostPathOf(linkPath.substr(0, cut));
  const std::string hostTarget = HostPathOf(target);
  if (hostFolder.empty() || hostTarget.empty()) return false;
  const std::string hostLink = hostFolder + "/" + linkPath.substr(cut + 1);
  return RunOnHost("/bin/ln", "-s " + Quoted(hostTarget) + " " + Quoted(hostLink), linkPath, true);
}

bool RemoveFolderLink(const std::string& linkPath) {
  if (!IsLink(linkPath)) return false;
  if (::RemoveDirectoryA(linkPath.c_str())) return true;
  const std::string hostLink = HostPathOf(linkPath);
  if (hostLink.empty()) return false;
  return RunOnHost("/bin/rm", Quoted(hostLink), linkPath, false);
}

}  // namespace sentrel::contract
