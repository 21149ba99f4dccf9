// JSON text for the console tools' machine-readable output. The program's text is code
// page 1252; JSON is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace sentrel {

// The text as a quoted JSON string in UTF-8, with quotes, backslashes and control
// characters escaped.
std::string JsonString(std::string_view text1252);

// The text in UTF-8, for other machine-readable output (CSV).
std::string Utf8From1252(std::string_view text1252);

}  // namespace sentrel
