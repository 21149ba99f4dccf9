// Version texts of the programs built from this tree.
#pragma once

#include <string_view>

namespace sentrel {

// The maintainer's tools (sentrel-db); raised whenever their commands or output change.
inline constexpr std::string_view kToolVersion = "1.0.0";

}  // namespace sentrel
