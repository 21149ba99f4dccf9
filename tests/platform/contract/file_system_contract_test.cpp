// What every file system implementation must do.
#include "core/text.h"
#include "platform/contract/test_machine.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

namespace sentrel::contract {
namespace {

class FileSystemContract : public testing::Test {
 protected:
  std::unique_ptr<TestMachine> machine_ = MakeTestMachine();
  FileSystem& files_ = machine_->GetPlatform().GetFileSystem();
  std::string dir_ = machine_->ScratchFolder();

  std::string At(const std::string& name) { return dir_ + "\\" + name; }

  std::vector<std::string> FoundNames(const std::string& pattern) {
    std::vector<std::string> names;
    for (const auto& entry : files_.Find(pattern)) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(FileSystemContract, WrittenFileReadsBackWhole) {
  const std::string bytes("MZ\0\x90\xFF tail", 10);
  ASSERT_TRUE(files_.WriteFile(At("Data.bin"), bytes));
  EXPECT_EQ(files_.ReadFile(At("data.BIN")), bytes);
  EXPECT_EQ(files_.FileLength(At("DATA.bin")), 10u);
  auto mapped = files_.MapFile(At("data.bin"));
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped->Data()), mapped->Length()), bytes);
}

// A folder on a disk that takes files has room, and a folder that is not there has no figure.
TEST_F(FileSystemContract, FreeSpaceIsKnownForAFolderThatExists) {
  ASSERT_TRUE(files_.WriteFile(At("room.bin"), "x"));
  const std::optional<uint64_t> free = files_.FreeSpace(dir_);
  ASSERT_TRUE(free.has_value());
  EXPECT_GT(*free, 0u);
  EXPECT_EQ(files_.FreeSpace(dir_ + "\\no such folder\\deeper"), std::nullopt);
}

TEST_F(FileSystemContract, FileReadsBackPieceByPiece) {
  std::string bytes(70000, 'a');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 253);
  ASSERT_TRUE(files_.WriteFile(At("pieces.bin"), bytes));
  auto reader = files_.OpenForReading(At("PIECES.bin"));
  ASSERT_NE(reader, nullptr);
  std::string read;
  unsigned char piece[4096];
  for (;;) {
    auto count = reader->Read(piece, sizeof piece);
    ASSERT_TRUE(count.has_value());
    if (*count == 0) break;
    read.append(reinterpret_cast<const char*>(piece), *count);
  }
  EXPECT_EQ(read, bytes);
  EXPECT_EQ(files_.OpenForReading(At("absent.bin")), nullptr);
  ASSERT_TRUE(files_.CreateFolder(At("folder")));
  EXPECT_EQ(files_.OpenForReading(At("folder")), nullptr);
}

TEST_F(FileSystemContract, EmptyFileMapsToAnEmptyView) {
  ASSERT_TRUE(files_.WriteFile(At("empty.txt"), ""));
  auto mapped = files_.MapFile(At("empty.txt"));
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(mapped->Length(), 0u);
  EXPECT_EQ(files_.FileLength(At("empty.txt")), 0u);
}

TEST_F(FileSystemContract, MissingFileCannotBeRead) {
  EXPECT_EQ(files_.ReadFile(At("absent.txt")), std::nullopt);
  EXPECT_EQ(files_.FileLength(At("absent.txt")), std::nullopt);
  EXPECT_EQ(files_.MapFile(At("absent.txt")), nullptr);
  EXPECT_EQ(files_.Attributes(At("absent.txt")), std::nullopt);
  EXPECT_FALSE(files_.DeleteFile(At("absent.txt")));
  EXPECT_EQ(files_.CreateFile(At("no-such-folder\\x.txt")), nullptr);
}

// A name longer than the system takes is an error like any other, never a crash: a
// startup value or a database line may hold one.
TEST_F(FileSystemContract, ANameLongerThanTheSystemTakesIsRefused) {
  const std::string longName = At(std::string(300, 'x') + ".exe");
  EXPECT_FALSE(files_.WriteFile(longName, "bytes"));
  EXPECT_EQ(files_.ReadFile(longName), std::nullopt);
  EXPECT_EQ(files_.FileLength(longName), std::nullopt);
  EXPECT_EQ(files_.MapFile(longName), nullptr);
  EXPECT_EQ(files_.Attributes(longName), std::nullopt);
  EXPECT_FALSE(files_.CreateFolder(longName));
  EXPECT_FALSE(files_.DeleteFile(longName));
  EXPECT_TRUE(files_.Find(longName).empty());
  EXPECT_TRUE(files_.Find(At(std::string(300, 'x') + "*")).empty());
}

// A path longer than 260 characters, each of its names within the system's length, is a path like any
// other: a walk lists what lies there, and the file can be written, read, copied, moved and removed.
TEST_F(FileSystemContract, APathLongerThan260CharactersWorksThroughout) {
  std::string folder = dir_;
  for (char part = 'a'; folder.size() < 300; ++part) folder += "\\" + std::string(60, part);
  ASSERT_TRUE(files_.CreateFolderChain(folder));
  const std::string file = folder + "\\deep.exe";
  ASSERT_GT(file.size(), 300u);
  ASSERT_TRUE(files_.WriteFile(file, "deep bytes"));
  EXPECT_EQ(files_.ReadFile(file), "deep bytes");
  EXPECT_EQ(files_.FileLength(file), 10u);
  {
    auto mapped = files_.MapFile(file);  // a mapped file cannot be replaced: the view goes before the replace
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped->Length(), 10u);
  }
  const std::vector<FileEntry> listed = files_.Find(folder + "\\*.exe");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].name, "deep.exe");
  ASSERT_TRUE(files_.ReplaceFileAtomically(file, "new deep bytes"));
  EXPECT_EQ(files_.ReadFile(file), "new deep bytes");
  ASSERT_TRUE(files_.CopyFile(file, folder + "\\copy.exe", /*failIfExists=*/true));
  ASSERT_TRUE(files_.MoveFile(folder + "\\copy.exe", folder + "\\moved.exe", /*replaceExisting=*/false));
  EXPECT_EQ(files_.ReadFile(folder + "\\moved.exe"), "new deep bytes");
  ASSERT_TRUE(files_.SetAttributes(file, file_attribute::kHidden));
  EXPECT_EQ(files_.Attributes(file).value_or(0) & file_attribute::kHidden, file_attribute::kHidden);
  ASSERT_TRUE(files_.SetAttributes(file, file_attribute::kNormal));
  EXPECT_TRUE(files_.DeleteFile(file));
  EXPECT_TRUE(files_.DeleteFile(folder + "\\moved.exe"));
  EXPECT_EQ(files_.Attributes(file), std::nullopt);
  EXPECT_TRUE(files_.RemoveFolder(folder));
}

// The system would end a path at its NUL and reach what its first part names: the folder a
// walk stands in (entered again and again) or the file a fix deletes.
TEST_F(FileSystemContract, APathHoldingANulReachesNothing) {
  ASSERT_TRUE(files_.CreateFolder(At("dir")));
  ASSERT_TRUE(files_.WriteFile(At("dir\\kept.exe"), "program"));
  const std::string nul(1, '\0');
  const std::string file = At("dir\\kept.exe") + nul + "x";
  const std::string folder = At("dir") + nul + "x";
  EXPECT_EQ(files_.Attributes(file), std::nullopt);
  EXPECT_EQ(files_.Attributes(folder), std::nullopt);
  EXPECT_EQ(files_.ReadFile(file), std::nullopt);
  EXPECT_EQ(files_.FileLength(file), std::nullopt);
  EXPECT_EQ(files_.MapFile(file), nullptr);
  EXPECT_EQ(files_.OpenForReading(file), nullptr);
  EXPECT_FALSE(files_.SetAttributes(file, file_attribute::kHidden));
  EXPECT_FALSE(files_.WriteFile(file, "replaced"));
  EXPECT_FALSE(files_.CopyFile(At("dir\\kept.exe"), file, false));
  EXPECT_FALSE(files_.CopyFile(file, At("copy.exe"), false));
  EXPECT_FALSE(files_.MoveFile(file, At("moved.exe"), false));
  EXPECT_FALSE(files_.MoveFile(At("dir\\kept.exe"), file, true));
  EXPECT_FALSE(files_.DeleteFile(file));
  EXPECT_FALSE(files_.RemoveFolder(folder));
  EXPECT_FALSE(files_.CreateFolder(folder));
  EXPECT_EQ(files_.TakeLock(file, std::chrono::milliseconds(0)), nullptr);
  EXPECT_FALSE(files_.SetCurrentFolder(folder));
  EXPECT_TRUE(files_.Search(folder + "\\*.*").entries.empty());
  EXPECT_TRUE(files_.Find(At("dir\\kept.exe") + nul).empty());
  EXPECT_TRUE(files_.Find(At("dir\\*") + nul + "*").empty());
  EXPECT_EQ(files_.ReadFile(At("dir\\kept.exe")), "program");
  EXPECT_TRUE(files_.Attributes(At("dir\\kept.exe")).has_value());
  EXPECT_EQ(FoundNames(At("*")), std::vector<std::string>{"dir"});
}

TEST_F(FileSystemContract, FindMatchesWildcardsWithoutRegardToCase) {
  for (const char* name : {"a.exe", "B.EXE", "abc.txt", "readme", "abd.txt.bak"}) {
    ASSERT_TRUE(files_.WriteFile(At(name), "x"));
  }
  ASSERT_TRUE(files_.CreateFolder(At("Sub")));
  struct Case {
    const char* pattern;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"*.exe", {"B.EXE", "a.exe"}},
      {"*.TXT", {"abc.txt"}},
      {"a?c.txt", {"abc.txt"}},
      {"ab?.txt*", {"abc.txt", "abd.txt.bak"}},
      {"README", {"readme"}},
      {"*", {"B.EXE", "Sub", "a.exe", "abc.txt", "abd.txt.bak", "readme"}},
      {"*.*", {"B.EXE", "Sub", "a.exe", "abc.txt", "abd.txt.bak", "readme"}},
      {"sub", {"Sub"}},
      {"nothing*", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FoundNames(At(c.pattern)), c.names) << c.pattern;
  }
  EXPECT_TRUE(files_.Find(At("missing-folder\\*")).empty());
}

// Windows drops the blanks and dots that end the last name of a path, and one dot that
// ends a folder's name on the way; a command line cut after its program name leaves such a
// blank behind.
TEST_F(FileSystemContract, TrailingBlanksAndDotsOfANameAreIgnored) {
  ASSERT_TRUE(files_.CreateFolder(At("dir")));
  ASSERT_TRUE(files_.WriteFile(At("dir\\d1.exe"), "program"));
  for (const char* path : {"dir\\d1.exe ", "dir\\D1.EXE.", "dir\\d1.exe . .", "dir.\\d1.exe"}) {
    EXPECT_TRUE(files_.Attributes(At(path)).has_value()) << path;
    EXPECT_EQ(FoundNames(At(path)), std::vector<std::string>{"d1.exe"}) << path;
  }
  EXPECT_EQ(FoundNames(At("dir\\d1*. ")), std::vector<std::string>{"d1.exe"});
  EXPECT_EQ(files_.ReadFile(At("dir\\d1.exe ")), "program");
  EXPECT_EQ(files_.FileLength(At("dir\\d1.exe.")), 7u);
  // A blank that ends a folder's name on the way is part of that name.
  EXPECT_EQ(files_.Attributes(At("dir \\d1.exe")), std::nullopt);
  // What is made under such a name gets the name without them.
  ASSERT_TRUE(files_.WriteFile(At("dir\\made.txt. "), "x"));
  EXPECT_EQ(FoundNames(At("dir\\made*")), std::vector<std::string>{"made.txt"});
  EXPECT_TRUE(files_.DeleteFile(At("dir\\made.txt ")));
  EXPECT_EQ(files_.Attributes(At("dir\\made.txt")), std::nullopt);
}

// A search for a path that ends with a backslash, or inside a folder that is missing or is
// a file, finds nothing.
TEST_F(FileSystemContract, SearchesThatCannotStartFindNothing) {
  ASSERT_TRUE(files_.CreateFolder(At("dir")));
  ASSERT_TRUE(files_.WriteFile(At("dir\\d1.exe"), "more than ten bytes"));
  for (const char* path : {"dir\\", "dir\\d1.exe\\", "missing\\", "missing\\*", "dir\\d1.exe\\*", "dir\\missing\\*"}) {
    const FindResult found = files_.Search(At(path));
    EXPECT_TRUE(found.entries.empty()) << path;
    EXPECT_FALSE(found.firstIsFolder) << path;
  }
}

// A folder yields "." and ".." before everything else to a pattern that matches them; the
// search says so, though it leaves them out of its entries.
TEST_F(FileSystemContract, SearchTellsWhetherItMetAFolderFirst) {
  ASSERT_TRUE(files_.WriteFile(At("a.txt"), "x"));
  ASSERT_TRUE(files_.CreateFolder(At("sub")));
  struct Case {
    const char* pattern;
    bool firstIsFolder;
    size_t entries;
  };
  const Case cases[] = {
      {"*", true, 2},      {"*.*", true, 2}, {"?", true, 0},   {"a*", false, 1},
      {"a.txt", false, 1}, {"s*", true, 1},  {"sub", true, 1}, {"none*", false, 0},
  };
  for (const auto& c : cases) {
    const FindResult found = files_.Search(At(c.pattern));
    EXPECT_EQ(found.firstIsFolder, c.firstIsFolder) << c.pattern;
    EXPECT_EQ(found.entries.size(), c.entries) << c.pattern;
  }
}

TEST_F(FileSystemContract, FindReportsSizeAndKind) {
  ASSERT_TRUE(files_.WriteFile(At("five.txt"), "12345"));
  ASSERT_TRUE(files_.CreateFolder(At("folder")));
  auto file = files_.Find(At("five.txt"));
  ASSERT_EQ(file.size(), 1u);
  EXPECT_EQ(file[0].size, 5u);
  EXPECT_FALSE(file[0].IsFolder());
  // Just written: its last write lies between the years 2000 and 2100.
  EXPECT_GT(file[0].lastWriteTime, 125911584000000000u);
  EXPECT_LT(file[0].lastWriteTime, 157469184000000000u);
  auto folder = files_.Find(At("folder"));
  ASSERT_EQ(folder.size(), 1u);
  EXPECT_TRUE(folder[0].IsFolder());
  EXPECT_TRUE((*files_.Attributes(At("folder")) & file_attribute::kDirectory) != 0);
}

// A junction is listed as a folder with the reparse-point mark, and what it leads to can be
// read through it; removing it as a folder removes the link, never what it leads to.
TEST_F(FileSystemContract, FolderLinkIsAReparsePointThatGoesAlone) {
  ASSERT_TRUE(files_.CreateFolder(At("target")));
  ASSERT_TRUE(files_.WriteFile(At("target\\kept.dll"), "system file"));
  ASSERT_TRUE(files_.CreateFolder(At("flagged")));
  ASSERT_TRUE(machine_->MakeFolderLink(At("flagged\\link"), At("target")));

  constexpr uint32_t kLink = file_attribute::kDirectory | file_attribute::kReparsePoint;
  EXPECT_EQ(files_.Attributes(At("flagged\\link")).value_or(0) & kLink, kLink);
  const std::vector<FileEntry> listed = files_.Find(At("flagged\\*"));
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_TRUE(EqualsNoCase(listed[0].name, "link")) << listed[0].name;
  EXPECT_TRUE(listed[0].IsFolder() && listed[0].IsReparsePoint());
  EXPECT_EQ(files_.ReadFile(At("flagged\\link\\kept.dll")), "system file");

  EXPECT_FALSE(files_.DeleteFile(At("flagged\\link")));
  const bool removed = files_.RemoveFolder(At("flagged\\link"));
  // Wine 8 cannot remove a link whose folder holds files; it leaves both, which is safe.
  if (!machine_->IsWine()) {
    EXPECT_TRUE(removed);
  }
  if (removed) {
    EXPECT_EQ(files_.Attributes(At("flagged\\link")), std::nullopt);
  }
  EXPECT_EQ(files_.ReadFile(At("target\\kept.dll")), "system file");
}

TEST_F(FileSystemContract, ReadOnlyFileResistsDeletionUntilCleared) {
  ASSERT_TRUE(files_.WriteFile(At("locked.dll"), "x"));
  ASSERT_TRUE(files_.SetAttributes(At("locked.dll"), file_attribute::kReadOnly | file_attribute::kHidden));
  uint32_t attributes = *files_.Attributes(At("locked.dll"));
  EXPECT_TRUE(attributes & file_attribute::kReadOnly);
  EXPECT_TRUE(attributes & file_attribute::kHidden);
  EXPECT_FALSE(files_.DeleteFile(At("locked.dll")));
  EXPECT_EQ(files_.CreateFile(At("locked.dll")), nullptr);
  ASSERT_TRUE(files_.SetAttributes(At("locked.dll"), file_attribute::kNormal));
  EXPECT_FALSE(*files_.Attributes(At("locked.dll")) & file_attribute::kReadOnly);
  EXPECT_TRUE(files_.DeleteFile(At("locked.dll")));
  EXPECT_EQ(files_.Attributes(At("locked.dll")), std::nullopt);
}

TEST_F(FileSystemContract, CopyAndMoveRespectExistingTargets) {
  ASSERT_TRUE(files_.WriteFile(At("one.txt"), "one"));
  ASSERT_TRUE(files_.WriteFile(At("two.txt"), "two"));
  EXPECT_FALSE(files_.CopyFile(At("one.txt"), At("two.txt"), /*failIfExists=*/true));
  EXPECT_EQ(files_.ReadFile(At("two.txt")), "two");
  EXPECT_TRUE(files_.CopyFile(At("one.txt"), At("two.txt"), /*failIfExists=*/false));
  EXPECT_EQ(files_.ReadFile(At("two.txt")), "one");

  ASSERT_TRUE(files_.WriteFile(At("three.txt"), "three"));
  EXPECT_FALSE(files_.MoveFile(At("three.txt"), At("one.txt"), /*replaceExisting=*/false));
  EXPECT_TRUE(files_.MoveFile(At("three.txt"), At("one.txt"), /*replaceExisting=*/true));
  EXPECT_EQ(files_.ReadFile(At("one.txt")), "three");
  EXPECT_EQ(files_.ReadFile(At("three.txt")), std::nullopt);
  EXPECT_TRUE(files_.MoveFile(At("one.txt"), At("renamed.del"), false));
  EXPECT_EQ(files_.ReadFile(At("renamed.del")), "three");
}

TEST_F(FileSystemContract, AtomicReplaceLeavesOnlyTheNewFile) {
  ASSERT_TRUE(files_.WriteFile(At("files.dat"), "old content"));
  ASSERT_TRUE(files_.ReplaceFileAtomically(At("files.dat"), "new"));
  EXPECT_EQ(files_.ReadFile(At("files.dat")), "new");
  EXPECT_EQ(files_.Find(At("*")).size(), 1u);
  ASSERT_TRUE(files_.ReplaceFileAtomically(At("fresh.dat"), "made"));
  EXPECT_EQ(files_.ReadFile(At("fresh.dat")), "made");
}

TEST_F(FileSystemContract, FailedAtomicReplaceKeepsTheOldFile) {
  ASSERT_TRUE(files_.WriteFile(At("keep.dat"), "old"));
  ASSERT_TRUE(files_.SetAttributes(At("keep.dat"), file_attribute::kReadOnly));
  EXPECT_FALSE(files_.ReplaceFileAtomically(At("keep.dat"), "new"));
  EXPECT_EQ(files_.ReadFile(At("keep.dat")), "old");
  EXPECT_EQ(files_.Find(At("*")).size(), 1u);
  files_.SetAttributes(At("keep.dat"), file_attribute::kNormal);
}

// Making a file new never opens what has the name: a file, a folder or a link there stays as it was.
TEST_F(FileSystemContract, NewFileIsMadeOnlyWhereNothingHasTheName) {
  ASSERT_TRUE(files_.WriteFile(At("taken.txt"), "user's"));
  ASSERT_TRUE(files_.CreateFolder(At("target")));
  ASSERT_TRUE(machine_->MakeFolderLink(At("link"), At("target")));
  for (const char* name : {"TAKEN.txt", "target", "link"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(files_.CreateNewFile(At(name)), nullptr);
  }
  EXPECT_EQ(files_.ReadFile(At("taken.txt")), "user's");
  EXPECT_TRUE(files_.Find(At("target\\*")).empty());
  EXPECT_EQ(files_.CreateNewFile(At("no-such-folder\\x.txt")), nullptr);

  auto writer = files_.CreateNewFile(At("fresh.txt"));
  ASSERT_NE(writer, nullptr);
  EXPECT_TRUE(writer->Write("made") && writer->Flush() && writer->Close());
  EXPECT_EQ(files_.ReadFile(At("fresh.txt")), "made");
  files_.RemoveFolder(At("link"));
}

// The scratch of a replacement is made new beside its target: a user's file or a link planted at the first
// scratch name is passed over and stays as it was.
TEST_F(FileSystemContract, AtomicReplaceNeverWritesThroughWhatHasTheScratchName) {
  ASSERT_TRUE(files_.WriteFile(At("list.txt"), "old"));
  ASSERT_TRUE(files_.WriteFile(At("list.txt.1.partial"), "user's"));
  ASSERT_TRUE(files_.CreateFolder(At("target")));
  ASSERT_TRUE(machine_->MakeFolderLink(At("list.txt.2.partial"), At("target")));
  ASSERT_TRUE(files_.ReplaceFileAtomically(At("list.txt"), "new"));
  EXPECT_EQ(files_.ReadFile(At("list.txt")), "new");
  EXPECT_EQ(files_.ReadFile(At("list.txt.1.partial")), "user's");
  EXPECT_TRUE(files_.Find(At("target\\*")).empty());
  EXPECT_EQ(files_.Find(At("list.txt.?.partial")).size(), 2u);
  files_.RemoveFolder(At("list.txt.2.partial"));
}

// A lock is held by one taker at a time, however the name is spelled; the waiting taker gets it once it is
// released, and the lock file does not outlive it.
TEST_F(FileSystemContract, LockIsHeldByOneTakerAtATime) {
  using std::chrono::milliseconds;
  auto first = files_.TakeLock(At("list.lock"), milliseconds(0));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(files_.Attributes(At("list.lock")).has_value());
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(files_.TakeLock(At("LIST.lock"), milliseconds(200)), nullptr);
  EXPECT_GE(std::chrono::steady_clock::now() - started, milliseconds(150)) << "the second taker waits";
  EXPECT_NE(files_.TakeLock(At("other.lock"), milliseconds(0)), nullptr) << "another name is another lock";
  first.reset();
  EXPECT_EQ(files_.Attributes(At("list.lock")), std::nullopt);
  auto second = files_.TakeLock(At("list.lock"), milliseconds(0));
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(files_.TakeLock(At("no-such-folder\\list.lock"), milliseconds(0)), nullptr);
}

TEST_F(FileSystemContract, FoldersAreMadeOneLevelAtATimeAndRemovedWhenEmpty) {
  EXPECT_FALSE(files_.CreateFolder(At("a\\b")));
  ASSERT_TRUE(files_.CreateFolder(At("a")));
  EXPECT_FALSE(files_.CreateFolder(At("A")));
  ASSERT_TRUE(files_.CreateFolder(At("a\\b")));
  ASSERT_TRUE(files_.WriteFile(At("a\\b\\x.txt"), "x"));
  EXPECT_FALSE(files_.RemoveFolder(At("a\\b")));
  ASSERT_TRUE(files_.DeleteFile(At("A\\B\\X.TXT")));
  EXPECT_TRUE(files_.RemoveFolder(At("a\\b")));
  EXPECT_TRUE(files_.RemoveFolder(At("a")));
}

TEST_F(FileSystemContract, SystemFoldersHaveTheirUsualShape) {
  std::string windows = files_.WindowsFolder();
  std::string system = files_.SystemFolder();
  std::string temp = files_.TempFolder();
  ASSERT_GE(windows.size(), 3u);
  EXPECT_EQ(windows[1], ':');
  EXPECT_NE(windows.back(), '\\');
  EXPECT_TRUE(ContainsNoCase(system, windows + "\\")) << system;
  EXPECT_TRUE(EqualsNoCase(FileNamePart(system), "system32")) << system;
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '\\');
  EXPECT_TRUE(files_.Attributes(temp.substr(0, temp.size() - 1)).has_value());
  std::string program = files_.ProgramFolder();
  EXPECT_EQ(program.back(), '\\');
  EXPECT_EQ(files_.ProgramPath().rfind(program, 0), 0u);
}

TEST_F(FileSystemContract, RelativePathsFollowTheCurrentFolder) {
  ASSERT_TRUE(files_.WriteFile(At("here.txt"), "here"));
  ASSERT_TRUE(files_.SetCurrentFolder(dir_));
  EXPECT_EQ(files_.ReadFile("here.txt"), "here");
  EXPECT_FALSE(files_.SetCurrentFolder(At("missing")));
  EXPECT_EQ(files_.ReadFile("here.txt"), "here");
  files_.SetCurrentFolder(files_.WindowsFolder());
}

}  // namespace
}  // namespace sentrel::contract
