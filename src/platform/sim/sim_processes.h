// The simulated machine's processes: a table that a test fills.
#pragma once

#include "platform/processes.h"

#include <optional>
#include <string>
#include <vector>

namespace sentrel::sim {

class SimFileSystem;

struct SimProcess {
  uint32_t id = 0;
  std::string executable;                 // the snapshot's executable field
  std::optional<std::string> fullPath{};  // nothing: the process cannot be opened
  bool terminable = true;
  // Holds its executable file as Windows holds a running program's image: the file
  // cannot be written, deleted or replaced until the process ends.
  bool locksImage = false;
  uint32_t parentId = 0;
};

class SimProcesses : public Processes {
 public:
  explicit SimProcesses(SimFileSystem& files) : files_(files) {}

  std::optional<std::vector<ProcessSnapshotEntry>> Snapshot() override;
  std::optional<std::string> FullPath(uint32_t id) override;
  bool Terminate(uint32_t id) override;
  uint32_t CurrentId() override { return currentId_; }
  // The id the program under test runs as; it need not be in the table.
  void SetCurrentId(uint32_t id) { currentId_ = id; }

  void Add(SimProcess process);
  const std::vector<SimProcess>& Table() const { return table_; }
  const std::vector<uint32_t>& Terminated() const { return terminated_; }
  void FailSnapshot(bool fail) { snapshotFails_ = fail; }
  // The snapshots taken so far.
  int Snapshots() const { return snapshots_; }

 private:
  SimFileSystem& files_;
  std::vector<SimProcess> table_;
  std::vector<uint32_t> terminated_;
  bool snapshotFails_ = false;
  int snapshots_ = 0;
  uint32_t currentId_ = 0xFFF0;
};

}  // namespace sentrel::sim
