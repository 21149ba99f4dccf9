// The program-wide state of the update: the third layer of the program's context (the
// first, SystemContext, explains the layers). The upload offer flag that the update list
// sets stays in ScanContext, as the scan and the fix read it too.
#pragma once

#include "scan/scan_context.h"
#include "update/update_plan.h"

#include <cstdint>

namespace sentrel {

// What the last update check made of its list.
enum class UpdateResult : int {
  kNone = 0,      // no list has been processed yet
  kCurrent = 1,   // the list named nothing newer
  kNewer = 2,     // it named a newer program or database, whatever the person answered
  kUnusable = 3,  // a list is being processed, or the last one was unusable
};

class UpdateContext : public ScanContext {
 public:
  UpdateContext(Platform& platform, Prompter& prompter) : ScanContext(platform, prompter) {}

  UpdateResult updateResultCode = UpdateResult::kNone;
  // The person said No to the program upgrade; the database then is not updated either.
  bool upgradeDeclined = false;
  // The running partial chain: whether one runs, the piece being fetched and the last.
  bool partialMode = false;
  int64_t currentPartialNumber = 0;
  int64_t lastPartialNumber = 0;
  // The server whose list set the upload offer flag: the log goes there and nowhere else.
  std::string uploadServer;
  // The program version the last list offered, for the upgrade's signature check.
  std::string offeredProgramVersion;
  // What the last check came to; the console reports it, the window has shown it already.
  UpdateOutcome lastOutcome;
};

}  // namespace sentrel
