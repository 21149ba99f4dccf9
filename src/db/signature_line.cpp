#include "db/signature_line.h"

#include "core/text.h"
#include "scan/folder_macros.h"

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
  std::string result;
  size_t from = 0;
  for (size_t at = line.find(kNoProcessToken); at != std::string::npos; at = line.find(kNoProcessToken, from)) {
    result.append(line, from, at - from);
    from = at + kNoProcessToken.size();
  }
  result.append(line, from, std::string::npos);
  line = std::move(result);
  return true;
}

TsVirName ParseSignatureLine(std::string_view line, std::string_view root) {
  TsVirName record;
  std::string folder(WithoutTrailingSpaces(root));
  record.Folder = folder;

  // Digest prefix: "/" digest "/"; "0" stands for no digest.
  if (!line.empty() && line.front() == '/') {
    line.remove_prefix(1);
    const size_t close = line.find('/');
    if (close != std::string_view::npos) {
      record.MD5 = line.substr(0, close);
      line.remove_prefix(close + 1);
    }
    if (record.MD5 == "0") record.MD5.clear();
  }

  record.Name = NameByPosition(line);

  if (line.find("::") != std::string_view::npos) {
    record.FileName.clear();
    record.Folder.clear();
    return record;
  }

  const size_t colon = line.find(':');
  std::string_view target = WithoutTrailingSpaces(colon == std::string_view::npos ? line : line.substr(colon + 1));

  // A target that ends in "\" or ":" (or is empty) names a folder: the part before
  // its first "\\" below the root. Without a "\\" that part is empty, so the target
  // names the root folder itself.
  const bool folderSignature = NamesNoFile(target);
  if (folderSignature) {
    if (!folder.empty() && folder.back() != '\\') folder.push_back('\\');
    const size_t doubled = target.find("\\\\");
    const std::string_view flagged = doubled == std::string_view::npos ? std::string_view() : target.substr(0, doubled);
    folder.append(flagged);
    target = FileNamePart(flagged);
  }

  if (record.Name.empty()) {
    const size_t dot = target.rfind('.');
    record.Name = "Sys32.";
    record.Name.append(dot == std::string_view::npos ? target : FileNamePart(target.substr(0, dot)));
  }

  if (folderSignature) {
    record.Folder = std::move(folder);
  } else {
    record.FileName = target;
  }
  return record;
}

TsVirName ParseSignatureLine(std::string_view line, std::string_view root, FolderMacros& macros) {
  TsVirName record = ParseSignatureLine(line, root);
  if (!record.Folder.empty()) record.Folder = macros.Expand(record.Folder);
  if (!record.FileName.empty()) record.FileName = macros.Expand(record.FileName);
  return record;
}

}  // namespace sentrel
