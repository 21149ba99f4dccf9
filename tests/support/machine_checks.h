// What the tests of the scan, the remedies and the console commands ask of a simulated
// machine in the same words: the clock they set, whether a process still runs, what the
// quarantine holds, and a packed signature database in place.
#pragma once

#include "db/database_source.h"
#include "platform/sim/sim_machine.h"
#include "remedy/quarantine_store.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel::test_support {

// The clock the tests set, and the long time the program writes for it in its logs.
inline constexpr LocalTime kTestNow{.year = 2024, .month = 6, .day = 1, .hour = 9, .minute = 5, .second = 7};
inline constexpr const char* kTestTime = "9:05:07 AM";

// A file that counts as present: more than ten bytes.
inline constexpr const char* kProgramBody = "more than ten bytes of program";

// Whether the process is still in the machine's table, that is, was not ended.
inline bool ProcessRunning(sim::SimMachine& machine, uint32_t id) {
  const auto& table = machine.ProcessTable().Table();
  return std::any_of(table.begin(), table.end(), [id](const sim::SimProcess& p) { return p.id == id; });
}

// The source paths of the quarantine's entries in the order added, as the store lists them now.
inline std::vector<std::string> QuarantinedSources(QuarantineStore& store) {
  std::vector<std::string> paths;
  for (const TQFileList& entry : store.Entries()) paths.push_back(entry.sourcePath);
  return paths;
}

// The signature source packed as the maintainer's tool packs it, written to the path.
inline void PutPackedDatabase(sim::SimMachine& machine, const std::string& path, const std::string& source) {
  PackResult packed = PackDatabaseSource(source);
  ASSERT_TRUE(packed.fileBytes) << packed.error;
  ASSERT_TRUE(machine.Files().PutFile(path, *packed.fileBytes));
}

// The console scans' database: a dropper in the temporary folder and a flagged folder.
inline constexpr const char* kDemoDatabaseSource =
    "Test database 2024-06-01 ........\r\n"
    "[Start]\r\n"
    "[Demo.Dropper]:%%WinTemp%%\\demo-dropper.exe\r\n"
    "[Win32Root]\r\n"
    "[Demo.Folder]:DemoFolder\\\\\r\n"
    "_end\r\n";

}  // namespace sentrel::test_support
