// sentrel-cli language: the language sentrel.exe shows, saved for its next start.
#pragma once

#include "platform/platform.h"

#include <ostream>
#include <span>
#include <string>

namespace sentrel {

// language                 the saved choice ("Default" when none)
// language --list          the language files in the Languages folder beside the program
// language NAME[.vlng]     saves that file as the choice; it must be a language file there
// language Default         the built-in English texts
int LanguageCommand(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace sentrel
