// The listing of every autostart entry with the facts of the file it starts: whether it is
// there, its digests, its version resource's company and description and, when asked, its
// signer. The console's "autostart" and the window "Autostart locations" both show this one
// listing. Each file is read once, however many entries name it.
#pragma once

#include "platform/file_signature.h"
#include "platform/platform.h"
#include "sysinfo/autostart_locations.h"

#include <optional>
#include <string>
#include <vector>

namespace sentrel {

struct AutostartFileFacts {
  bool exists = false;
  std::string md5;  // empty when the file is missing or cannot be read
  std::string sha256;
  std::string company;
  std::string description;
  std::optional<FileSignature> signature;  // only when the signers were checked
};

struct AutostartRow {
  AutostartEntry entry;
  AutostartFileFacts file;
};

struct AutostartOptions {
  bool verify = false;  // check each image's signer
  // Leave out the entries whose image Microsoft signed; the signers are then checked.
  bool hideMicrosoft = false;
};

// Every entry of the machine's autostart locations with its file's facts.
std::vector<AutostartRow> ListAutostart(Platform& platform, const AutostartOptions& options);
// The same for entries already read (the machine's inventory).
std::vector<AutostartRow> DescribeAutostartEntries(Platform& platform, std::vector<AutostartEntry> entries,
                                                   const AutostartOptions& options);

}  // namespace sentrel
