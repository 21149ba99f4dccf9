// Our text is in the ANSI code page; the Windows calls that take only wide strings (the shell's
// persist-file interface, reparse buffers, Wine's host-path call) and the file functions, whose wide
// forms take paths longer than 260 characters, get it converted here.
#pragma once

#include <string>

namespace sentrel::win32 {

// The text in UTF-16; empty when it cannot be converted.
std::wstring WideFromAnsi(const std::string& text);

}  // namespace sentrel::win32
