// The signatures of the update server's files. Every file the update takes (the list, the
// whole database, each partial update, the newer program) has a minisign signature beside
// it ("list.htm.minisig"), made with the release key whose public half is built into the
// program. The signed trusted comment says what the file is, so a file signed for one
// place cannot be served in another: the list names its database date and program
// version, a database its date line and number, a partial update its number, the program
// its version.
#pragma once

#include "crypto/minisign.h"
#include "update/update_plan.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace sentrel {

inline constexpr std::string_view kSignatureSuffix = ".minisig";
// A signature file is four short lines.
inline constexpr uint64_t kMaxSignatureLength = 4096;

// The key the update's files must be signed with.
const minisign::PublicKey& UpdatePublicKey();
// Whether that is the repository's test key (a build made without the release key).
bool UpdateKeyIsTestKey();
// What a version line adds to say which key the program trusts.
std::string UpdateKeyNote();

// The trusted comments that bind each file to its place.
std::string ListSignatureComment(const UpdateList& list);
std::string DatabaseSignatureComment(std::string_view dateLine);
std::string PartialSignatureComment(int64_t number);
std::string ProgramSignatureComment(std::string_view version);

// Checks the data against its signature file's text with the built-in key: it must be
// signed by that key, over that data, with exactly the expected trusted comment. The
// empty text when it is; otherwise why not, as "the <what> ..." for a message.
std::string CheckUpdateSignature(std::string_view data, std::string_view signatureText,
                                 std::string_view expectedComment, std::string_view what);

}  // namespace sentrel
