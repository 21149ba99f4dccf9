// Names the 8-bit code page cannot hold, as a folder's walk gives them: every name it gives is a plain
// name of that folder that reaches the file it stands for.
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_file_system.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace sentrel::win32 {
namespace {

TEST(Win32EntryNames, NamesOutsideTheCodePageComeAsShortNamesOrNotAtAll) {
  Win32FileSystem files;
  const std::string folder = files.TempFolder() + "sentrel-entry-names";
  files.CreateFolder(folder);
  const std::wstring wideFolder(folder.begin(), folder.end());
  // Cyrillic, Greek, CJK, and a name whose full-width backslashes a best-fit conversion makes real ones.
  const std::vector<std::wstring> names = {L"\u0444\u0430\u0439\u043b.exe", L"\u03b1\u03b2\u03b3.exe",
                                           L"\u6587\u4ef6.exe", L"a\uff3c..\uff3cb.exe"};
  std::map<std::wstring, std::string> contents;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::wstring path = wideFolder + L"\\" + names[i];
    UniqueFileHandle file(
        ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    const std::string bytes = "content " + std::to_string(i);
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    contents[path] = bytes;
  }

  size_t reached = 0;
  for (const FileEntry& entry : files.Find(folder + "\\*")) {
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(entry.name.find_first_of("\\/:*?"), std::string::npos);
    const std::optional<std::string> bytes = files.ReadFile(folder + "\\" + entry.name);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->rfind("content ", 0), 0u);
    ++reached;
  }
  // A name with a short name comes under it; the walk gives no more entries than there are files.
  size_t withShortName = 0;
  for (const auto& [path, bytes] : contents) {
    wchar_t shortPath[MAX_PATH];
    if (::GetShortPathNameW(path.c_str(), shortPath, MAX_PATH) > 0 && path != shortPath) ++withShortName;
  }
  EXPECT_LE(reached, names.size());
  EXPECT_GE(reached, withShortName);

  for (const auto& [path, bytes] : contents) ::DeleteFileW(path.c_str());
  files.RemoveFolder(folder);
}

// A profile named in Cyrillic letters: the folder the system gives comes in a form the code page holds,
// and a file written under it is the file the system has there.
TEST(Win32EntryNames, AFolderNamedOutsideTheCodePageComesInItsShortForm) {
  Win32FileSystem files;
  const std::string temp = files.TempFolder();
  const std::wstring profile = std::wstring(temp.begin(), temp.end()) + L"\u0418\u0432\u0430\u043d";
  ASSERT_TRUE(::CreateDirectoryW(profile.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
  const std::string folder = AnsiPathFromWide(profile);
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.find('?'), std::string::npos) << folder;
  EXPECT_EQ(files.Attributes(folder).value_or(0) & file_attribute::kDirectory, file_attribute::kDirectory);
  ASSERT_TRUE(files.WriteFile(folder + "\\desktop.ini", "written"));
  UniqueFileHandle file(::CreateFileW((profile + L"\\desktop.ini").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file);
  char bytes[16] = {};
  DWORD read = 0;
  ASSERT_TRUE(::ReadFile(file.Get(), bytes, sizeof bytes, &read, nullptr));
  EXPECT_EQ(std::string(bytes, read), "written");
  file.Reset();
  files.DeleteFile(folder + "\\desktop.ini");
  files.RemoveFolder(folder);
  EXPECT_EQ(AnsiPathFromWide(L"C:\\\u0418\u0432\u0430\u043d-missing\\x.exe"), "");
}

}  // namespace
}  // namespace sentrel::win32
