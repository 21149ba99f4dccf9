#include "platform/win32/win32_processes.h"

#include "platform/win32/unique_handle.h"
#include "platform/win32/windows_api.h"

#include <tlhelp32.h>

#include <cstring>

namespace sentrel::win32 {
namespace {

static_assert(sizeof(PROCESSENTRY32::szExeFile[0]) == 1, "the snapshot is walked with its ANSI records");

using ModuleFileNameQuery = DWORD(WINAPI*)(HANDLE process, HMODULE module, LPSTR name, DWORD size);

// The process-status interface is not on every system the program runs on, so it is
// looked up by name instead of linked: asked for once, on the first query, and kept
// loaded for the rest of the run. Without it every path query fails.
ModuleFileNameQuery FindModuleFileNameQuery() {
  static const ModuleFileNameQuery query = []() -> ModuleFileNameQuery {
    HMODULE library = ::LoadLibraryA("PSAPI.dll");
    if (!library) return nullptr;
    FARPROC found = ::GetProcAddress(library, "GetModuleFileNameExA");
    // Through the generic function type, which the compiler accepts as a cast between signatures.
    return reinterpret_cast<ModuleFileNameQuery>(reinterpret_cast<void (*)()>(found));
  }();
  return query;
}

}  // namespace

std::optional<std::vector<ProcessSnapshotEntry>> Win32Processes::Snapshot() {
  UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return std::nullopt;

  std::vector<ProcessSnapshotEntry> entries;
  PROCESSENTRY32 record = {};
  record.dwSize = sizeof record;
  for (BOOL more = ::Process32First(snapshot.Get(), &record); more; more = ::Process32Next(snapshot.Get(), &record)) {
    entries.push_back({record.th32ProcessID, std::string(record.szExeFile, strnlen(record.szExeFile, MAX_PATH)),
                       record.th32ParentProcessID});
  }
  return entries;
}

std::optional<std::string> Win32Processes::FullPath(uint32_t id) {
  UniqueKernelHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id));
  if (!process) return std::nullopt;
  ModuleFileNameQuery query = FindModuleFileNameQuery();
  if (!query) return std::string();
  char path[MAX_PATH + 1] = {};
  if (query(process.Get(), nullptr, path, MAX_PATH) == 0) return std::string();
  return std::string(path, strnlen(path, MAX_PATH));
}

bool Win32Processes::Terminate(uint32_t id) {
  UniqueKernelHandle process(::OpenProcess(PROCESS_TERMINATE, FALSE, id));
  if (!process) return false;
  return ::TerminateProcess(process.Get(), 0) != FALSE;
}

uint32_t Win32Processes::CurrentId() { return ::GetCurrentProcessId(); }

}  // namespace sentrel::win32
