// Folder macros: "%%name%%" texts in signature lines that stand for the folders
// Windows keeps in different places on every machine.
#pragma once

#include "paths/system_folders.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace sentrel {

class FolderMacros {
 public:
  explicit FolderMacros(SystemFolders& folders) : folders_(folders) {}

  // Replaces every macro, exactly and with regard to case: the long forms in their
  // order, then the short forms in the same order. A text without "%%" comes back
  // unchanged.
  std::string Expand(std::string_view text);
  void ExpandInPlace(std::string& text);

  // How many macros the order of replacement holds, both forms of every macro.
  static constexpr size_t kSequenceLength = 43;

 private:
  // What a macro of the sequence stands for, asked for once.
  struct Folder {
    const std::string* text = nullptr;
    size_t percents = 0;  // its '%' characters
  };
  const Folder& FolderAt(int position);

  SystemFolders& folders_;
  std::array<Folder, kSequenceLength> folderAt_{};
};

// One macro and what it stands for, in the order of replacement.
struct FolderMacro {
  std::string_view text;
  int source;  // a CSIDL number, or one of the negative folder sources below
};

namespace macro_source {
constexpr int kTempFolder = -1;
constexpr int kUserName = -2;
constexpr int kCommonFilesFolder = -3;
constexpr int kWindowsFolder = -4;
}  // namespace macro_source

// Every macro in the order in which it is replaced.
std::span<const FolderMacro> FolderMacroSequence();

}  // namespace sentrel
