// Version texts of the programs built from this tree.
#pragma once

#include <string_view>

namespace sentrel {

// The maintainer's tools (sentrel-db); raised whenever their commands or output change.
inline constexpr std::string_view kToolVersion = "1.0.0";

}  // namespace sentrel

namespace sentrel {

// The program's own version as the update list states it and the full report log heads
// with it; compared with the update list byte for byte, so it never changes its form.
inline constexpr std::string_view kProgramVersionString = "Sentrel Pro v7 - SE (Build date: 20.10.2011)";

}  // namespace sentrel
