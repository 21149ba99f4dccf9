#include "paths/file_reference.h"

#include "core/text.h"
#include "paths/file_info.h"
#include "paths/folder_listings.h"

namespace sentrel {
namespace {

std::string ExpandPathTokens(std::string_view reference, SystemFolders& folders) {
  std::string text = ToLower1252(reference);
  if (text.find('%') != std::string::npos) {
    ReplaceAll(text, "%systemroot%", folders.WindowsFolder());
    ReplaceAll(text, "%systemdir%", folders.SystemFolder());
    ReplaceAll(text, "%windir%", folders.WindowsFolder());
    ReplaceAll(text, "%winroot%", folders.WindowsFolder());
  }
  std::erase(text, '"');
  return text;
}

template <typename IsPresent>
std::string Resolve(std::string_view reference, SystemFolders& folders, IsPresent isPresent) {
  std::string text(reference);
  size_t lastLength = std::string::npos;
  for (;;) {
    text = ExpandPathTokens(text, folders);
    // Windows finds "x.exe " and "x.exe." as "x.exe", so a command line cut right after its
    // program name already passes the presence test; the path that is handed on (to be
    // quarantined, deleted, compared) must be the file's own.
    while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
    // Every pass strips a character; only a folder that itself holds a token could
    // make the text grow again, and such a machine must not keep us looping.
    if (text.empty() || text.size() >= lastLength) return {};
    lastLength = text.size();

    // A text that holds a drive path names nothing inside the system or the Windows
    // folder, as no file or folder name there can hold a colon; those probes are spared.
    const size_t driveColon = text.find(":\\");
    if (driveColon == std::string::npos) {
      const std::string inSystem = folders.SystemFolder() + "\\" + text;
      if (isPresent(inSystem)) text = inSystem;
      const std::string inWindows = folders.WindowsFolder() + "\\" + text;
      if (isPresent(inWindows)) text = inWindows;
    }
    if (isPresent(text)) return ToLower1252(text);
    if (driveColon == std::string::npos) return {};

    // From the drive letter on: what comes before it is a program or a quote that
    // started the command line. Once the text starts there, it was just probed.
    const size_t from = driveColon == 0 ? 0 : driveColon - 1;
    std::string fromDrive = text.substr(from);
    if (from != 0 && isPresent(fromDrive)) return ToLower1252(fromDrive);
    fromDrive.pop_back();
    text = std::move(fromDrive);
  }
}

}  // namespace

std::string ResolveFileReference(std::string_view reference, SystemFolders& folders, FileSystem& files) {
  return Resolve(reference, folders, [&files](const std::string& path) { return IsFilePresent(files, path); });
}

std::string ResolveFileReference(std::string_view reference, SystemFolders& folders, FolderListings& listings) {
  return Resolve(reference, folders, [&listings](const std::string& path) { return listings.FilePresent(path); });
}

}  // namespace sentrel
