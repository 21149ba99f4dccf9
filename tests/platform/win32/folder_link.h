// Junctions for the contract suite under Win32: made and removed as Windows does it, and under a Wine
// that cannot make them (Wine 8), as the host symbolic links that such a Wine shows as junctions.
#pragma once

#include <string>

namespace sentrel::contract {

// Makes a junction at linkPath (in an existing folder) that leads to the existing folder target.
bool MakeFolderLink(const std::string& linkPath, const std::string& target);
// Removes the link at linkPath, never what it leads to; true when it is gone.
bool RemoveFolderLink(const std::string& linkPath);

}  // namespace sentrel::contract
