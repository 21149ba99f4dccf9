// Who signed a file, as the system's trust provider sees it: the check the autostart listing
// makes of every image, kept apart so that whatever else must know a file's publisher (the
// program's own update, before it starts a new program) asks the same question the same way.
#pragma once

#include "platform/file_signature.h"
#include "platform/platform.h"

#include <string>
#include <string_view>

namespace sentrel {

// The signature of the file at path; not checkable when no file is there to check.
FileSignature CheckFileSigner(Platform& platform, const std::string& path);

// Signed, trusted, and by the publisher named: the subject name is compared whole, without
// regard to case, so "Microsoft Corporation Evil Ltd" is not Microsoft Corporation.
bool IsSignedBy(const FileSignature& signature, std::string_view publisher);

// Signed and trusted by one of Microsoft's own signing certificates.
bool IsSignedByMicrosoft(const FileSignature& signature);

}  // namespace sentrel
