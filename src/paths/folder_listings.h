// The file-present and folder-present tests answered from one listing per folder: a
// scan asks about tens of thousands of names in a few hundred folders, and one listing
// of a folder costs about what one question about a single name costs. Nearly every
// answer is "not there", and that is the listing's; a "there" is asked of the file
// system again, so it is always as fresh as the question.
#pragma once

#include "platform/file_system.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace sentrel {

class FolderListings {
 public:
  explicit FolderListings(FileSystem& files) : files_(files) {}
  FolderListings(const FolderListings&) = delete;
  FolderListings& operator=(const FolderListings&) = delete;

  // The file-present test (IsFilePresent), with the same answers.
  bool FilePresent(const std::string& path);
  // Whether the path names a folder, as its attributes tell.
  bool FolderPresent(const std::string& path);
  // Lists the folder that holds the path, as the file-present test of a name in it would:
  // a scan that knows its paths beforehand lists their folders before it asks.
  void ListFolderOf(std::string_view path);

  FileSystem& Files() { return files_; }

 private:
  enum class Kind { kFile, kFolder, kUnsure };
  enum class State { kListed, kAbsent, kUnreadable };
  struct Listing {
    State state = State::kUnreadable;
    std::unordered_map<std::string, Kind> entries;  // by lower-case name
  };
  // How the folder's listing answers for the name; nothing when it cannot.
  enum class Answer { kFile, kFolder, kNothing, kAsk };

  Answer Look(std::string_view folder, std::string_view name);
  const Listing& ListingOf(std::string_view folder);
  // How the parent's listing answers for the folder (with its backslash).
  Answer LookInParent(std::string_view folder);

  FileSystem& files_;
  std::unordered_map<std::string, Listing> listings_;  // by lower-case folder with its backslash
};

}  // namespace sentrel
