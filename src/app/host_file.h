// Files of the machine the maintainer's tool runs on, which it reaches without the platform layer.
#pragma once

#include <filesystem>

namespace sentrel {

// Pushes what was written to the file through the system's caches onto the disk; false when the file
// cannot be opened for writing or the flush fails.
bool FlushHostFile(const std::filesystem::path& path);

}  // namespace sentrel
