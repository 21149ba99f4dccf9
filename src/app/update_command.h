// The console update: the same check as the main window's, against the configured update
// server, with the database update applied without questions. Exit 0 when the program and
// the database are current or the database was updated, 1 when a newer program exists
// (the console does not install it), 2 on an error, with one line saying what failed.
#pragma once

#include "core/message_table.h"
#include "platform/platform.h"

#include <ostream>
#include <span>
#include <string>

namespace sentrel {

// update [--check] [--json]: --check only says what the update list names and changes
// nothing. With progressToTerminal the download's progress goes to err as it comes. The
// check speaks the messages given (a language's), the built-in ones when none; what it
// came to never depends on their texts.
int UpdateCommand(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err,
                  bool progressToTerminal = false, const MessageTable* messages = nullptr);

}  // namespace sentrel
