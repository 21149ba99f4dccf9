/*
 * Checks that SystemFolders reads each location from the simulated machine, returns an empty
 * string for whatever cannot be read, and queries the shell only once for each folder number.
 */
#include "paths/system_folders.h"

#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>

namespace sentrel {
namespace {

TEST(SystemFoldersTest, ReadsEachFolderWhereTheSystemKeepsIt) {
  sim::ScratchRoot root;
  sim::SimMachine machine(root.Path());
  SystemFolders folders(machine);
  EXPECT_EQ(folders.WindowsFolder(), "C:\\Windows");
  EXPECT_EQ(folders.SystemFolder(), "C:\\Windows\\system32");
  EXPECT_EQ(folders.ProgramFilesFolder(), "C:\\Program Files");
  EXPECT_EQ(folders.CommonFilesFolder(), "C:\\Program Files\\Common Files");
  EXPECT_EQ(folders.TempFolder(), "C:\\Users\\user\\AppData\\Local\\Temp");
  // Unlike TempFolder above, this value keeps its trailing backslash.
  EXPECT_EQ(folders.ProgramFolder(), "C:\\Program Files\\Sentrel Pro\\");
  EXPECT_EQ(folders.ShellFolder(7),
            "C:\\Users\\user\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup");
  EXPECT_EQ(folders.UserName(), "user");
}

TEST(SystemFoldersTest, WhatCannotBeReadIsEmpty) {
  sim::ScratchRoot root;
  sim::SimMachine machine(root.Path());
  // Deleting this key tree empties both the Program Files and Common Files folders, so both are
  // read from under it.
  machine.GetRegistry().DeleteKeyTree(RegistryRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion");
  machine.ShellTable().RemoveSpecialFolder(33);
  machine.System().SetUserName(std::nullopt);
  SystemFolders folders(machine);
  EXPECT_EQ(folders.ProgramFilesFolder(), "");
  EXPECT_EQ(folders.CommonFilesFolder(), "");
  EXPECT_EQ(folders.ShellFolder(33), "");
  EXPECT_EQ(folders.ShellFolder(999), "");
  EXPECT_EQ(folders.UserName(), "");
}

TEST(SystemFoldersTest, AsksTheShellOncePerFolder) {
  sim::ScratchRoot root;
  sim::SimMachine machine(root.Path());
  SystemFolders folders(machine);
  const int before = machine.ShellTable().SpecialFolderCalls();
  for (int i = 0; i < 10; ++i) {
    folders.ShellFolder(5);
    folders.ShellFolder(33);
  }
  // Ten rounds with two numbers make twenty calls, but the shell is asked only twice, once for
  // each distinct number.
  EXPECT_EQ(machine.ShellTable().SpecialFolderCalls() - before, 2);
}

}  // namespace
}  // namespace sentrel
