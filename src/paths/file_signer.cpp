/*
 * Asks the platform's signature check about a file and matches a trusted signature's signer
 * against publisher names. A missing path, a folder, or a system info without that check gives a
 * default FileSignature.
 */
#include "paths/file_signer.h"

#include "core/text.h"

namespace sentrel {

FileSignature CheckFileSigner(Platform& platform, const std::string& path) {
  std::optional<uint32_t> attributes = platform.GetFileSystem().Attributes(path);
  if (!attributes || (*attributes & file_attribute::kDirectory) != 0) return {};
  // The signature check is a separate interface that the system info may also implement; the cast
  // finds out whether it does.
  auto* check = dynamic_cast<FileSignatureCheck*>(&platform.GetSystemInfo());
  return check ? check->CheckFileSignature(path) : FileSignature{};
}

bool IsSignedBy(const FileSignature& signature, std::string_view publisher) {
  // Only a trusted signature counts, and the signer name is compared without regard to case.
  return signature.state == SignatureState::kTrusted && EqualsNoCase(signature.signer, publisher);
}

bool IsSignedByMicrosoft(const FileSignature& signature) {
  // The names Windows' own files and catalogs are signed under.
  static constexpr std::string_view kMicrosoftSigners[] = {"Microsoft Corporation", "Microsoft Windows",
                                                           "Microsoft Windows Publisher"};
  for (std::string_view name : kMicrosoftSigners) {
    if (IsSignedBy(signature, name)) return true;
  }
  return false;
}

}  // namespace sentrel
