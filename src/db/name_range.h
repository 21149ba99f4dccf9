// Name ranges: a file name that holds "??" followed by two bounds, each a letter and a
// number ("x??a1?d4?.exe"), stands for the family of names from the lower bound up to,
// not including, the upper one: xa1.exe, xa2.exe, xa3.exe, xb1.exe, ... xc3.exe.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sentrel {

// The range's own alphabet: "s" comes before "q".
inline constexpr std::string_view kRangeAlphabet = "abcdefghijklmnoprsqtuvwxyz";

// Whether the file name of the path (after its last backslash) holds a range.
bool HasNameRange(std::string_view path);

// Hands every path of the range to onPath, in order, and stops early when onPath returns
// false. A range whose bounds hold letters other than exactly one each produces no path.
void GenerateNameRange(std::string_view path, const std::function<bool(const std::string&)>& onPath);

// How many paths GenerateNameRange hands on for the path, counted without making them:
// a bound may run to 2^31 - 1, which would keep a scan busy for days.
uint64_t NameRangeCount(std::string_view path);

}  // namespace sentrel
