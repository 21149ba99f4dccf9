// What the system says of a file's Authenticode signature, embedded or through its catalogs.
// A system information object that can check signatures offers FileSignatureCheck beside
// SystemInfo; one that cannot leaves every file not checkable rather than unsigned.
#pragma once

#include <string>
#include <string_view>

namespace sentrel {

enum class SignatureState {
  kTrusted,       // signed, and the chain ends in a trusted root
  kUntrusted,     // signed, but the certificate is not trusted, expired or revoked, or the file changed
  kUnsigned,      // no signature, in the file or in a catalog
  kNotCheckable,  // the file cannot be read, or the system cannot check signatures
};

struct FileSignature {
  SignatureState state = SignatureState::kNotCheckable;
  std::string signer;    // the signing certificate's subject name; empty when unsigned
  bool catalog = false;  // signed through a catalog of the system, not in the file
};

// "trusted", "untrusted", "unsigned", "not checkable": the words the listings write.
constexpr std::string_view SignatureStateName(SignatureState state) {
  switch (state) {
    case SignatureState::kTrusted:
      return "trusted";
    case SignatureState::kUntrusted:
      return "untrusted";
    case SignatureState::kUnsigned:
      return "unsigned";
    case SignatureState::kNotCheckable:
      break;
  }
  return "not checkable";
}

class FileSignatureCheck {
 public:
  virtual ~FileSignatureCheck() = default;
  virtual FileSignature CheckFileSignature(const std::string& path) = 0;
};

}  // namespace sentrel
