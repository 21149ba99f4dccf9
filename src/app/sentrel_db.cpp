// sentrel-db: the maintainer's tool for the program's data files.
#include "app/db_file_commands.h"
#include "app/lang_commands.h"
#include "app/publish_command.h"
#include "app/quarantine_commands.h"
#include "core/message_listing.h"
#include "core/message_table.h"
#include "core/tool_dispatch.h"
#include "core/version.h"

#include <iostream>
#include <span>
#include <string>
#include <vector>

namespace {

namespace exit_code = sentrel::exit_code;

// Any argument at all makes this a usage error, and nothing is printed.
int PrintVersion(std::span<const std::string> args, std::ostream& out, std::ostream&) {
  if (!args.empty()) return exit_code::kUsage;
  out << "sentrel-db " << sentrel::kToolVersion << '\n';
  return exit_code::kOk;
}

// This takes no arguments. WriteMessageListing writes each entry of the built-in MessageTable to
// out, in the format the "messages" row describes.
int PrintMessages(std::span<const std::string> args, std::ostream& out, std::ostream&) {
  if (!args.empty()) return exit_code::kUsage;
  sentrel::WriteMessageListing(sentrel::MessageTable(), out);
  return exit_code::kOk;
}

// Commands that live in other modules declare their handler in that module's header
// and take one row here.
constexpr sentrel::ToolCommand kCommands[] = {
    {"--version", "", "print the tool's version", PrintVersion},
    {"messages", "", "print the built-in message table: index, tab, text (bytes escaped as \\xHH)", PrintMessages},
    {"pack", "<source.txt> <files.dat>", "make files.dat from a signature source (bzip2, scrambled)",
     sentrel::PackCommand},
    {"unpack", "<files.dat> [<source.txt>]", "the text of files.dat (to standard output without a target)",
     sentrel::UnpackCommand},
    {"encode", "<in> <out>", "scramble any data file", sentrel::EncodeCommand},
    {"decode", "<in> <out>", "unscramble any data file", sentrel::DecodeCommand},
    {"lint", "<source.txt>", "list the lines the scanner reads differently from how they look", sentrel::LintCommand},
    {"unquarantine", "<stored> <out>", "decode a quarantined file's stored copy", sentrel::UnquarantineCommand},
    {"publish",
     "--key <secret.key> [--program <senxt.exe>] [--program-version <text>] [--upload-offer] <source.txt>... <folder>",
     "write the update server's tree (updr2/...) from database sources, oldest first", sentrel::PublishCommand},
    {"lang", "template [<source>] | pack <source> <NAME.vlng> | unpack <NAME.vlng> [<source>] | lint <source>",
     "language files: the English source, the scrambled file from a source and back, and which line is which text",
     sentrel::LangCommand},
};

}  // namespace

// argv + 1 drops the program name; with argc of 1 the vector is empty. The dispatcher gets the
// command line and the kCommands table.
int main(int argc, char** argv) {
  std::vector<std::string> commandLine(argv + 1, argv + argc);
  const int code = sentrel::DispatchToolCommand("sentrel-db", kCommands, commandLine, std::cout, std::cerr);
  // Unlike sentrel-cli, which passes exit_code::kError here, sentrel-db hands FinishToolOutput
  // exit_code::kFailure along with the dispatcher's code.
  return sentrel::FinishToolOutput("sentrel-db", code, exit_code::kFailure, std::cout, std::cerr);
}
