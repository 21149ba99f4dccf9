// Our text is in the ANSI code page; the Windows calls that take only wide strings (the shell's
// persist-file interface, reparse buffers, Wine's host-path call) and the file functions, whose wide
// forms take paths longer than 260 characters, get it converted here.
#pragma once

#include <optional>
#include <string>

namespace sentrel::win32 {

// The text in UTF-16; empty when it cannot be converted.
std::wstring WideFromAnsi(const std::string& text);

// The text in the ANSI code page; nothing when a character has no place there (no best-fit look-alike
// stands in for it: a full-width backslash must not become a separator).
std::optional<std::string> AnsiFromWide(const std::wstring& text);

// A path the system gave, in the ANSI code page: as it is when every character has a place there, else
// in its short form (C:\Users\DD11~1\...), whose names the code page holds; empty when neither serves.
std::string AnsiPathFromWide(const std::wstring& path);

}  // namespace sentrel::win32
