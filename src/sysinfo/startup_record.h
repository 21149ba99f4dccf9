// One registered startup value as the startup list found it (StartupF), kept for the
// report log and the startup and process index.
#pragma once

#include "platform/registry.h"

#include <string>
#include <vector>

namespace sentrel {

struct StartupF {
  RegistryRoot root = RegistryRoot::CurrentUser;
  std::string keyPath;    // as the startup base writes it
  std::string valueName;  // empty for a key's default value
  std::string valueData;  // as stored: an expandable string stays unexpanded
};

// One record per row of the startup list, in row order.
using StartupRecordList = std::vector<StartupF>;

}  // namespace sentrel
