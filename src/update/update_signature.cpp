/*
 * Supplies the built-in update key and the trusted-comment texts that tie each served file to its
 * role. The same comment builders serve the publisher and the update's check, so both make
 * identical texts. CheckUpdateSignature parses the signature text, verifies it against the key,
 * then requires an exact comment match, and returns an empty string only when all three pass.
 */
#include "update/update_signature.h"

namespace sentrel {

// The static local parses the key line once, on the first call, and every caller shares the
// result.
const minisign::PublicKey& UpdatePublicKey() {
  // The key line is checked when the build is configured; a line that does not parse
  // leaves a key nothing verifies against.
  static const minisign::PublicKey key = minisign::ParsePublicKey(SENTREL_UPDATE_KEY).value_or(minisign::PublicKey{});
  return key;
}

bool UpdateKeyIsTestKey() { return SENTREL_UPDATE_KEY_IS_TEST != 0; }

std::string UpdateKeyNote() {
  // Names the key by its id, so a version line shows which key this build trusts.
  std::string note = "update key " + minisign::KeyIdText(UpdatePublicKey().keyId);
  if (UpdateKeyIsTestKey()) note += " (the test key: this build is not for release)";
  return note;
}

std::string ListSignatureComment(const UpdateList& list) {
  return "Sentrel Pro update list; database: " + list.databaseDate + "; program: " + list.programVersion;
}

std::string DatabaseSignatureComment(std::string_view dateLine) {
  // Adds the date line's ", Upd " number, which is 0 for a date line without one.
  return "Sentrel Pro database; date: " + std::string(dateLine) +
         "; upd: " + std::to_string(PartialUpdateNumber(dateLine));
}

std::string PartialSignatureComment(int64_t number) {
  return "Sentrel Pro partial update; upd: " + std::to_string(number);
}

std::string ProgramSignatureComment(std::string_view version) {
  return "Sentrel Pro program; version: " + std::string(version);
}

// Parses the signature, verifies it, then compares the comment; the first failing step decides the
// message.
std::string CheckUpdateSignature(std::string_view data, std::string_view signatureText,
                                 std::string_view expectedComment, std::string_view what) {
  std::string error;
  const auto signature = minisign::ParseSignature(signatureText, &error);
  if (!signature) return "the signature of the " + std::string(what) + " is not usable: " + error;
  error = minisign::Verify(UpdatePublicKey(), *signature, data);
  if (!error.empty()) return "the " + std::string(what) + " is not signed by the update key: " + error;
  // A genuine signature for another file still fails here: a partial update signed as number 7 is
  // refused when served as 8.
  if (signature->trustedComment != expectedComment) {
    return "the " + std::string(what) + " is signed for another place (\"" + signature->trustedComment + "\")";
  }
  return {};
}

}  // namespace sentrel
