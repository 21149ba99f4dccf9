// The processes part of the platform.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sentrel {

struct ProcessSnapshotEntry {
  uint32_t id = 0;
  std::string executable;  // the snapshot's executable field, up to 260 characters
  uint32_t parentId = 0;   // the process that started it (its id may have been taken again since)
};

class Processes {
 public:
  virtual ~Processes() = default;

  // The running processes in the order the system lists them; nothing when no snapshot can be taken.
  virtual std::optional<std::vector<ProcessSnapshotEntry>> Snapshot() = 0;
  // The full path of the process's main module: nothing when the process cannot be
  // opened, an empty text when it was opened but the path could not be read.
  virtual std::optional<std::string> FullPath(uint32_t id) = 0;
  // Requests the end of the process with exit code 0.
  virtual bool Terminate(uint32_t id) = 0;
  // The id of this program's own process.
  virtual uint32_t CurrentId() = 0;
};

}  // namespace sentrel
