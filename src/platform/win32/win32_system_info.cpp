#include "platform/win32/win32_system_info.h"

#include "platform/win32/unique_handle.h"
#include "platform/win32/windows_api.h"

#include <cstdio>
#include <cstring>

namespace sentrel::win32 {
namespace {

// GetVersionExA is deprecated in favour of the version helper functions, which only
// answer yes/no questions; the program reports the record itself, so it keeps the call.
BOOL QueryVersion(OSVERSIONINFOEXA& info, DWORD recordSize) {
  std::memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = recordSize;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  return ::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info));
#pragma GCC diagnostic pop
}

// The time as the locale functions take it. Converting to a file time and back checks
// the date and fills in the day of the week, which a user's format may show.
std::optional<SYSTEMTIME> ToSystemTime(const LocalTime& time) {
  SYSTEMTIME given = {};
  given.wYear = static_cast<WORD>(time.year);
  given.wMonth = static_cast<WORD>(time.month);
  given.wDay = static_cast<WORD>(time.day);
  given.wHour = static_cast<WORD>(time.hour);
  given.wMinute = static_cast<WORD>(time.minute);
  given.wSecond = static_cast<WORD>(time.second);
  given.wMilliseconds = static_cast<WORD>(time.milliseconds);
  FILETIME asFileTime;
  SYSTEMTIME checked;
  if (!::SystemTimeToFileTime(&given, &asFileTime) || !::FileTimeToSystemTime(&asFileTime, &checked)) {
    return std::nullopt;
  }
  return checked;
}

// GetDateFormatA and GetTimeFormatA answer the length needed (with the NUL) when
// given no buffer, then the length written.
template <typename Format>
std::string FormatWithLocale(const LocalTime& time, Format format) {
  std::optional<SYSTEMTIME> systemTime = ToSystemTime(time);
  if (!systemTime) return {};
  int needed = format(&*systemTime, nullptr, 0);
  if (needed <= 0) return {};
  std::string text(static_cast<size_t>(needed), '\0');
  int written = format(&*systemTime, text.data(), needed);
  if (written <= 0) return {};
  text.resize(static_cast<size_t>(written) - 1);
  return text;
}

// The version resource's block of one string, e.g. "\StringFileInfo\040904B0\CompanyName".
std::string StringBlockPath(WORD language, WORD codePage, const std::string& name) {
  char translation[9];
  std::snprintf(translation, sizeof translation, "%04X%04X", language, codePage);
  return std::string("\\StringFileInfo\\") + translation + "\\" + name;
}

}  // namespace

// Systems before the extended record refuse its size; they get asked again for the
// plain record, and the extended fields stay zero.
std::optional<OsVersionRecord> Win32SystemInfo::OsVersion() {
  OSVERSIONINFOEXA info;
  if (!QueryVersion(info, sizeof(OSVERSIONINFOEXA)) && !QueryVersion(info, sizeof(OSVERSIONINFOA))) {
    return std::nullopt;
  }
  OsVersionRecord record;
  record.platformId = info.dwPlatformId;
  record.majorVersion = info.dwMajorVersion;
  record.minorVersion = info.dwMinorVersion;
  record.buildNumber = info.dwBuildNumber;
  record.servicePack.assign(info.szCSDVersion, strnlen(info.szCSDVersion, sizeof info.szCSDVersion));
  record.servicePackMajor = info.wServicePackMajor;
  record.servicePackMinor = info.wServicePackMinor;
  record.suiteMask = info.wSuiteMask;
  record.productType = info.wProductType;
  return record;
}

uint16_t Win32SystemInfo::NativeArchitecture() {
  SYSTEM_INFO info = {};
  ::GetNativeSystemInfo(&info);
  return info.wProcessorArchitecture;
}

std::optional<std::string> Win32SystemInfo::UserName() {
  std::string buffer(257, '\0');  // the longest user name and its NUL
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD length = static_cast<DWORD>(buffer.size());
    if (::GetUserNameA(buffer.data(), &length)) {
      // The length counts the NUL.
      buffer.resize(length > 0 ? length - 1 : 0);
      return buffer.substr(0, buffer.find('\0'));
    }
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || length <= buffer.size()) return std::nullopt;
    buffer.resize(length);
  }
  return std::nullopt;
}

std::optional<std::string> Win32SystemInfo::ComputerName() {
  char buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD length = sizeof buffer;
  if (!::GetComputerNameA(buffer, &length)) return std::nullopt;
  return std::string(buffer, length);
}

std::optional<bool> Win32SystemInfo::Elevated() {
  HANDLE opened = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &opened)) return std::nullopt;
  const UniqueHandle<KernelHandleTraits> token(opened);
  TOKEN_ELEVATION elevation = {};
  DWORD length = 0;
  if (!::GetTokenInformation(token.Get(), TokenElevation, &elevation, sizeof elevation, &length)) return std::nullopt;
  return elevation.TokenIsElevated != 0;
}

std::vector<std::pair<std::string, std::string>> Win32SystemInfo::FileVersionStrings(
    const std::string& path, const std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::string>> strings;
  DWORD ignored = 0;
  DWORD size = ::GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return strings;
  std::string resource(size, '\0');
  if (!::GetFileVersionInfoA(path.c_str(), 0, size, resource.data())) return strings;

  void* translation = nullptr;
  UINT translationLength = 0;
  if (!::VerQueryValueA(resource.data(), "\\VarFileInfo\\Translation", &translation, &translationLength) ||
      translationLength < 2 * sizeof(WORD)) {
    return strings;
  }
  WORD pair[2];
  std::memcpy(pair, translation, sizeof pair);

  for (const std::string& name : names) {
    void* value = nullptr;
    UINT valueLength = 0;
    if (!::VerQueryValueA(resource.data(), StringBlockPath(pair[0], pair[1], name).c_str(), &value, &valueLength)) {
      break;
    }
    // The length is in characters and may or may not count the NUL.
    const char* text = static_cast<const char*>(value);
    strings.emplace_back(name, std::string(text, text ? strnlen(text, valueLength) : 0));
  }
  return strings;
}

LocalTime Win32SystemInfo::Now() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

std::string Win32SystemInfo::FormatShortDate(const LocalTime& time) {
  return FormatWithLocale(time, [](const SYSTEMTIME* systemTime, char* buffer, int size) {
    return ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, systemTime, nullptr, buffer, size);
  });
}

std::string Win32SystemInfo::FormatLongTime(const LocalTime& time) {
  return FormatWithLocale(time, [](const SYSTEMTIME* systemTime, char* buffer, int size) {
    return ::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, systemTime, nullptr, buffer, size);
  });
}

}  // namespace sentrel::win32
