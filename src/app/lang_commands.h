// sentrel-db lang: the English source of a language file, its check, and the conversion
// between a source and the scrambled file the program reads.
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace sentrel {

int LangCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace sentrel
