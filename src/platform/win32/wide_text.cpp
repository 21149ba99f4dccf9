#include "platform/win32/wide_text.h"

#include "platform/win32/windows_api.h"

namespace sentrel::win32 {

std::wstring WideFromAnsi(const std::string& text) {
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
  wide.resize(static_cast<size_t>(length) - 1);
  return wide;
}

std::optional<std::string> AnsiFromWide(const std::wstring& text) {
  BOOL lossy = FALSE;
  const int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, nullptr, 0, nullptr, &lossy);
  if (length <= 0 || lossy) return std::nullopt;
  std::string ansi(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, ansi.data(), length, nullptr, &lossy);
  if (lossy) return std::nullopt;
  ansi.resize(static_cast<size_t>(length) - 1);
  return ansi;
}

// A profile or program folder named in Cyrillic or CJK letters on a system whose code page lacks them
// would otherwise come back with '?' for each, and every path built on it would name nothing (or, as a
// wildcard, something else).
std::string AnsiPathFromWide(const std::wstring& path) {
  if (std::optional<std::string> ansi = AnsiFromWide(path)) return *ansi;
  const DWORD needed = ::GetShortPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return {};
  std::wstring shortPath(needed, L'\0');
  const DWORD length = ::GetShortPathNameW(path.c_str(), shortPath.data(), needed);
  if (length == 0 || length >= needed) return {};
  shortPath.resize(length);
  return AnsiFromWide(shortPath).value_or(std::string());
}

}  // namespace sentrel::win32
