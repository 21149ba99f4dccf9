// Turning a command line of a startup entry, or a line of the startup and process
// index, into the path of the file it starts.
#pragma once

#include "paths/folder_listings.h"
#include "paths/system_folders.h"
#include "platform/file_system.h"

#include <string>
#include <string_view>

namespace sentrel {

// The path, in lower case, of the existing file that the reference names; empty when
// none is found. Understands "%systemroot%", "%systemdir%", "%windir%" and
// "%winroot%", drops double quotes, tries the system and Windows folders for a bare
// name, and strips arguments from the right until a path from a drive letter on
// names a present file.
std::string ResolveFileReference(std::string_view reference, SystemFolders& folders, FileSystem& files);
// The same, with the presence of files answered from the folders' listings.
std::string ResolveFileReference(std::string_view reference, SystemFolders& folders, FolderListings& listings);

}  // namespace sentrel
