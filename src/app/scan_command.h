// The console quick scan: the same scan as the main window's, without a window. One line
// per alert and a summary, or with "--json" the alert list and the scan log. Exit 0 when
// clean, 1 when something was found, 2 on an error such as a database that cannot be read,
// 3 when something was found and --quarantine or --fix did not finish: a file that could not
// be stored in the quarantine (which --fix then leaves in place), or one that would not go.
// 130 when Ctrl+C stopped it (as a shell reports a command that Ctrl+C ended).
#pragma once

#include "core/prompter.h"
#include "platform/platform.h"

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>

namespace sentrel {

// The boxes of a console run: nobody is there to answer them.
class UnattendedPrompter : public Prompter {
 public:
  MessageAnswer Show(const MessageRequest& request) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
};

// Polled between the scan's lines and the remedies' items: true once the person asked the
// command to stop (Ctrl+C at the console).
using InterruptRequested = std::function<bool()>;

// scan [--json] [--no-terminate] [--quarantine] [--fix] [--database <files.dat>]: the
// database defaults to files.dat beside the program; --no-terminate reports without ending
// any process; --quarantine stores every alert file in the quarantine and --fix then removes
// what was found, as the main window's buttons do with every alert selected, except the files
// that the quarantine was asked to store and could not. When interrupted says so, the scan
// stops between two candidates, names the database line it had reached, lists what it found
// up to there and starts no remedy; a remedy stops between two items.
int ScanCommand(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err,
                const InterruptRequested& interrupted = {});

// fix [--json] [--quarantine] [--database <files.dat>]: a quick scan and then its fix.
int FixCommand(Platform& platform, std::span<const std::string> args, std::ostream& out, std::ostream& err,
               const InterruptRequested& interrupted = {});

}  // namespace sentrel
