// The system part of the platform: version, user, version resources, date and time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sentrel {

// The extended version information record of the operating system.
struct OsVersionRecord {
  uint32_t platformId = 0;
  uint32_t majorVersion = 0;
  uint32_t minorVersion = 0;
  uint32_t buildNumber = 0;
  std::string servicePack;  // the service pack text, e.g. "Service Pack 1"
  uint16_t servicePackMajor = 0;
  uint16_t servicePackMinor = 0;
  uint16_t suiteMask = 0;
  uint8_t productType = 0;  // 1 workstation, 2 domain controller, 3 server
};

// Processor architecture codes of the native system information.
namespace processor_architecture {
constexpr uint16_t kIntel = 0;
constexpr uint16_t kIa64 = 6;
constexpr uint16_t kAmd64 = 9;
}  // namespace processor_architecture

struct LocalTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, milliseconds = 0;
};

class SystemInfo {
 public:
  virtual ~SystemInfo() = default;

  virtual std::optional<OsVersionRecord> OsVersion() = 0;
  // The architecture of the system itself, also when a 32-bit program asks on a 64-bit system.
  virtual uint16_t NativeArchitecture() = 0;
  virtual std::optional<std::string> UserName() = 0;
  // The NetBIOS name of this computer.
  virtual std::optional<std::string> ComputerName() = 0;
  // Whether this process runs with an administrator's full rights; nothing when it cannot
  // be told.
  virtual std::optional<bool> Elevated() = 0;
  // The version strings of the file's first translation, for the names asked, in
  // their order, up to the first name the file does not have.
  virtual std::vector<std::pair<std::string, std::string>> FileVersionStrings(
      const std::string& path, const std::vector<std::string>& names) = 0;
  virtual LocalTime Now() = 0;
  // Date and time in the user's short date and long time formats.
  virtual std::string FormatShortDate(const LocalTime& time) = 0;
  virtual std::string FormatLongTime(const LocalTime& time) = 0;
};

}  // namespace sentrel
