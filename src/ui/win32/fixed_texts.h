// The texts the Win32 windows show that are not in the message table: the program's own
// fixed texts, shown the same in every language. They stay word for word, and all of
// them are here, so that the language work finds every text a language file cannot reach.
#pragma once

#include <string_view>

namespace sentrel::fixed_text {

// The words painted into the program's pictures: the banner's title and line, and the
// name under the tall shield.
inline constexpr std::string_view kBannerTitle = "Sentrel Pro v4";
inline constexpr std::string_view kBannerLine = "SE  \x97  virus scanner and system inspector";
inline constexpr std::string_view kShieldName = "Sentrel Pro";

// The error box's text for a failure that carries no text of its own.
inline constexpr std::string_view kUnknownFailure = "Unknown exception";

}  // namespace sentrel::fixed_text
