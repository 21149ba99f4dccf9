#include "db/signature_line.h"

#include "core/text.h"
#include "paths/folder_macros.h"

namespace sentrel {
namespace {

std::string_view WithoutTrailingSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The characters from the one after the first "[" on, as many as the position of the
// first "]" minus 2, positions counted from 1 and a missing bracket at position 0.
// With "[" first on the line that is the text between the brackets; a line whose "["
// comes later gets a longer name, and the database relies on exactly this reading.
std::string_view NameByPosition(std::string_view line) {
  const size_t open = line.find('[');
  const size_t close = line.find(']');
  const size_t start = open == std::string_view::npos ? 0 : open + 1;
  const long long count = (close == std::string_view::npos ? 0 : static_cast<long long>(close) + 1) - 2;
  if (count <= 0 || start >= line.size()) return {};
  return line.substr(start, static_cast<size_t>(count));
}

constexpr size_t kMacroRoom = 128;

bool NamesNoFile(std::string_view target) { return target.empty() || target.back() == '\\' || target.back() == ':'; }

}  // namespace

SignatureKind KindOf(const TsVirName& record) {
  if (!record.FileName.empty()) return SignatureKind::File;
  if (!record.Folder.empty()) return SignatureKind::Folder;
  if (!record.MD5.empty()) return SignatureKind::DigestOnly;
  return SignatureKind::Empty;
}

bool RemoveNoProcessTokens(std::string& line) {
  if (line.find(kNoProcessToken) == std::string::npos) return false;
  ReplaceAll(line, kNoProcessToken, "");
  return true;
}

namespace {

// The text of a record field from its pieces, with its folder macros expanded when
// there are macros to expand. Room for the folders is made before the pieces are
// joined, so expanding them seldom has to move the text.
std::string Field(std::initializer_list<std::string_view> pieces, FolderMacros* macros) {
  size_t length = 0;
  bool mayHoldMacros = false;
  for (std::string_view piece : pieces) {
    length += piece.size();
    mayHoldMacros = mayHoldMacros || (macros && piece.find('%') != std::string_view::npos);
  }
  std::string text;
  text.reserve(length + (mayHoldMacros ? kMacroRoom : 0));
  for (std::string_view piece : pieces) text.append(piece);
  if (mayHoldMacros) macros->ExpandInPlace(text);
  return text;
}

TsVirName Parse(std::string_view line, std::string_view root, FolderMacros* macros) {
  TsVirName record;
  root = WithoutTrailingSpaces(root);

  // Digest prefix: "/" digest "/"; "0" stands for no digest.
  if (!line.empty() && line.front() == '/') {
    line.remove_prefix(1);
    const size_t close = line.find('/');
    if (close != std::string_view::npos) {
      if (line.substr(0, close) != "0") record.MD5 = line.substr(0, close);
      line.remove_prefix(close + 1);
    }
  }

  record.Name = NameByPosition(line);

  // Digest-only: no place at all.
  if (line.find("::") != std::string_view::npos) return record;

  const size_t colon = line.find(':');
  std::string_view target = WithoutTrailingSpaces(colon == std::string_view::npos ? line : line.substr(colon + 1));

  // A target that ends in "\" or ":" (or is empty) names a folder: the part before
  // its first "\\" below the root. Without a "\\" that part is empty, so the target
  // names the root folder itself.
  const bool folderSignature = NamesNoFile(target);
  std::string_view flagged;
  if (folderSignature) {
    const size_t doubled = target.find("\\\\");
    flagged = doubled == std::string_view::npos ? std::string_view() : target.substr(0, doubled);
    target = FileNamePart(flagged);
  }

  if (record.Name.empty()) {
    const size_t dot = target.rfind('.');
    record.Name = "Sys32.";
    record.Name.append(dot == std::string_view::npos ? target : FileNamePart(target.substr(0, dot)));
  }

  if (folderSignature) {
    const std::string_view separator = !root.empty() && root.back() != '\\' ? "\\" : "";
    record.Folder = Field({root, separator, flagged}, macros);
  } else {
    record.Folder = Field({root}, macros);
    record.FileName = Field({target}, macros);
  }
  return record;
}

}  // namespace

TsVirName ParseSignatureLine(std::string_view line, std::string_view root) { return Parse(line, root, nullptr); }

TsVirName ParseSignatureLine(std::string_view line, std::string_view root, FolderMacros& macros) {
  return Parse(line, root, &macros);
}

}  // namespace sentrel
