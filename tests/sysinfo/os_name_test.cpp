/*
 * Tests OsName, which builds a product name from the simulated machine's version record and its
 * native processor architecture. The record holds the platform id, version numbers, service pack
 * text and product type. The test also covers IsRefusedOsName, which decides from that name
 * whether the system is refused. Each table row sets one record and architecture on a single
 * machine, then compares the exact string, trailing spaces included. A second test checks that one
 * failed version query is retried and that two failures give an empty name.
 */
#include "sysinfo/os_name.h"

#include "platform/sim/sim_machine.h"

#include <gtest/gtest.h>

namespace sentrel {
namespace {

constexpr uint16_t kX86 = processor_architecture::kIntel;
constexpr uint16_t kX64 = processor_architecture::kAmd64;
constexpr uint16_t kIa64 = processor_architecture::kIa64;
constexpr uint8_t kWorkstation = 1;
constexpr uint8_t kServer = 3;

struct NameCase {
  uint32_t platform;
  uint32_t major;
  uint32_t minor;
  const char* servicePack;
  uint8_t productType;
  uint16_t architecture;
  const char* name;
};

class OsNameTest : public testing::Test {
 protected:
  sim::ScratchRoot root_;
  sim::SimMachine machine_{root_.Path()};
};

// Platform 0 always gives Win32s. On platform 1, 4.0 becomes OSR2 only for " B" or " C" with the
// leading space. 4.10 becomes SE only for " A". 4.90, 4.5 and 5.0 give no name, while 4.91 gives
// Millennium.
TEST_F(OsNameTest, EveryRowOfTheNameTableOnTheSimulatedMachine) {
  // On platform 2, 5.2 always gives Server 2003 and 5.0 gives 2000. The x64 suffix, with a
  // trailing space, is added for workstations on 5.1 and 6.0. On 6.1 and 6.2 it is added whatever
  // the product type. A server on x64 at 5.1 or 6.0 falls back to "NT", as do 4.0, 6.3 and 10.0.
  // Platform 3 gives nothing.
  const NameCase cases[] = {
      {0, 3, 10, "", 0, kX86, "Microsoft Win32s"},
      {0, 9, 9, "", 1, kX64, "Microsoft Win32s"},
      {1, 4, 0, "", 0, kX86, "Microsoft Windows 95"},
      {1, 4, 0, " B", 0, kX86, "Microsoft Windows 95 OSR2"},
      {1, 4, 0, " C", 0, kX86, "Microsoft Windows 95 OSR2"},
      {1, 4, 0, " A", 0, kX86, "Microsoft Windows 95"},
      {1, 4, 0, "B", 0, kX86, "Microsoft Windows 95"},
      {1, 4, 10, "", 0, kX86, "Microsoft Windows 98"},
      {1, 4, 10, " A", 0, kX86, "Microsoft Windows 98 SE"},
      {1, 4, 10, " B", 0, kX86, "Microsoft Windows 98"},
      {1, 4, 90, "", 0, kX86, ""},
      {1, 4, 91, "", 0, kX86, "Microsoft Windows Millennium Edition"},
      {1, 4, 5, "", 0, kX86, ""},
      {1, 5, 0, "", 0, kX86, ""},
      {2, 5, 2, "", kServer, kX64, "Microsoft Windows Server 2003"},
      {2, 5, 2, "", kWorkstation, kX64, "Microsoft Windows Server 2003"},
      {2, 5, 2, "", kServer, kX86, "Microsoft Windows Server 2003"},
      {2, 5, 1, "Service Pack 3", kWorkstation, kX64, "Microsoft Windows XP x64 Edition "},
      {2, 5, 1, "Service Pack 3", kWorkstation, kX86, "Microsoft Windows XP"},
      {2, 5, 1, "", kServer, kX86, "Microsoft Windows XP"},
      {2, 5, 1, "", kServer, kX64, "Microsoft Windows NT"},
      {2, 5, 1, "", kWorkstation, kIa64, "Microsoft Windows XP"},
      {2, 6, 0, "", kWorkstation, kX86, "Microsoft Windows Vista"},
      {2, 6, 0, "", kWorkstation, kX64, "Microsoft Windows Vista x64 Edition "},
      {2, 6, 0, "", kServer, kX64, "Microsoft Windows NT"},
      {2, 6, 0, "", kServer, kX86, "Microsoft Windows Vista"},
      {2, 6, 1, "Service Pack 1", kWorkstation, kX86, "Microsoft Windows 7"},
      {2, 6, 1, "Service Pack 1", kWorkstation, kX64, "Microsoft Windows 7 x64 Edition"},
      {2, 6, 1, "", kServer, kX64, "Microsoft Windows 7 x64 Edition"},
      {2, 6, 2, "", kWorkstation, kX86, "Microsoft Windows 8"},
      {2, 6, 2, "", kServer, kX64, "Microsoft Windows 8 x64 Edition"},
      {2, 5, 0, "Service Pack 4", kWorkstation, kX86, "Microsoft Windows 2000"},
      {2, 5, 0, "", kServer, kX64, "Microsoft Windows 2000"},
      {2, 4, 0, "Service Pack 6", kWorkstation, kX86, "Microsoft Windows NT"},
      {2, 6, 3, "", kWorkstation, kX64, "Microsoft Windows NT"},
      {2, 10, 0, "", kWorkstation, kX64, "Microsoft Windows NT"},
      {3, 5, 0, "", kWorkstation, kX86, ""},
  };
  for (const NameCase& c : cases) {
    OsVersionRecord record;
    record.platformId = c.platform;
    record.majorVersion = c.major;
    record.minorVersion = c.minor;
    record.servicePack = c.servicePack;
    record.productType = c.productType;
    // Each row overwrites the record and architecture on the shared machine, so rows do not depend
    // on each other.
    machine_.System().SetOsVersion(record);
    machine_.System().SetNativeArchitecture(c.architecture);
    EXPECT_EQ(OsName(machine_.System()), c.name)
        << "platform " << c.platform << ", version " << c.major << "." << c.minor << ", sp \"" << c.servicePack
        << "\", product " << int(c.productType) << ", architecture " << c.architecture;
  }
}

TEST_F(OsNameTest, OneFailedVersionQueryIsRetriedTwoGiveNoName) {
  // The second argument sets how many version queries fail before one succeeds. With one, the
  // retry succeeds and the machine's default record gives the Windows 7 x64 name.
  machine_.System().SetOsVersion(machine_.System().OsVersion(), 1);
  EXPECT_EQ(OsName(machine_.System()), "Microsoft Windows 7 x64 Edition");

  machine_.System().SetOsVersion(machine_.System().OsVersion(), 2);
  // Counting calls shows two failures lead to exactly two queries and no third attempt.
  const int callsBefore = machine_.System().OsVersionCalls();
  EXPECT_EQ(OsName(machine_.System()), "");
  EXPECT_EQ(machine_.System().OsVersionCalls() - callsBefore, 2);
}

TEST(RefusedOsNameTest, OldSystemsAreRefusedWhateverTheCase) {
  struct Case {
    const char* name;
    bool refused;
  };
  // Refusal ignores case and covers 95, 98, Millennium and 2000 with their suffixes; later
  // systems, Win32s and the empty name from a failed query are not refused.
  const Case cases[] = {
      {"Microsoft Windows 95", true},
      {"Microsoft Windows 95 OSR2", true},
      {"Microsoft Windows 98", true},
      {"Microsoft Windows 98 SE", true},
      {"Microsoft Windows Millennium Edition", true},
      {"microsoft windows MILLENNIUM edition", true},
      {"Microsoft Windows 2000", true},
      {"Microsoft Windows Server 2003", false},
      {"Microsoft Windows NT", false},
      {"Microsoft Windows XP", false},
      {"Microsoft Windows Vista x64 Edition ", false},
      {"Microsoft Windows 7 x64 Edition", false},
      {"Microsoft Win32s", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsRefusedOsName(c.name), c.refused) << c.name;
}

}  // namespace
}  // namespace sentrel
