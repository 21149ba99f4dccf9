/*
 * Checks that ResolveFileReference turns a command line or file reference into the lowercased path
 * of a file that exists, or into an empty string. A simulated machine gets four files, and
 * SystemFolders reads its folder locations. A table then pairs each reference with its expected
 * result. The rows cover quoted and unquoted paths with arguments, a path after rundll32.exe,
 * folder variables in any case, bare names found in system folders or in the current folder, and
 * names that do not exist.
 */
#include "paths/file_reference.h"

#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

TEST(FileReferenceTest, ResolvesCommandLinesToExistingFiles) {
  sim::ScratchRoot root;
  sim::SimMachine machine(root.Path());
  const std::string content = "more than ten bytes of program";
  for (const char* path : {"C:\\Windows\\system32\\svchost.exe", "C:\\Windows\\explorer.exe",
                           "C:\\Program Files\\Vendor Tool\\App.exe", "C:\\boot.ini"}) {
    // ASSERT ends the test at once if a file cannot be put, because every row below depends on
    // these four files existing.
    ASSERT_TRUE(machine.Files().PutFile(path, content));
  }
  SystemFolders folders(machine);

  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\Program Files\\Vendor Tool\\App.exe -silent", "c:\\program files\\vendor tool\\app.exe"},
      {"\"C:\\Program Files\\Vendor Tool\\App.exe\" /run \"x\"", "c:\\program files\\vendor tool\\app.exe"},
      {"rundll32.exe C:\\Program Files\\Vendor Tool\\App.exe,Entry", "c:\\program files\\vendor tool\\app.exe"},
      // The system ignores a blank or a dot after a name, so the path cut right after the
      // program name already names it; the result is the plain path.
      {"C:\\Program Files\\Vendor Tool\\App.exe. -x", "c:\\program files\\vendor tool\\app.exe"},
      {"explorer.exe ", "c:\\windows\\explorer.exe"},
      {"%SystemRoot%\\explorer.exe", "c:\\windows\\explorer.exe"},
      {"%SYSTEMROOT%\\system32\\svchost.exe -k netsvcs", "c:\\windows\\system32\\svchost.exe"},
      {"%windir%\\explorer.exe", "c:\\windows\\explorer.exe"},
      {"%WinRoot%\\explorer.exe", "c:\\windows\\explorer.exe"},
      {"%systemdir%\\svchost.exe", "c:\\windows\\system32\\svchost.exe"},
      {"svchost.exe", "c:\\windows\\system32\\svchost.exe"},
      {"Explorer.exe", "c:\\windows\\explorer.exe"},
      {"boot.ini", "boot.ini"},  // found in the current folder, C:\ .
      {"missing.exe", ""},
      {"missing.exe /with argument", ""},
      {"C:\\Program Files\\Vendor Tool\\Missing.exe arg", ""},
      {"", ""},
  };
  for (const auto& [reference, resolved] : cases) {
    // The reference is printed with any failure, so the failing row is named. For example,
    // "%windir%\\explorer.exe" must give "c:\\windows\\explorer.exe", and "boot.ini" comes back as
    // written, not as a full path.
    EXPECT_EQ(ResolveFileReference(reference, folders, machine.GetFileSystem()), resolved) << reference;
  }
}

}  // namespace
}  // namespace sentrel
