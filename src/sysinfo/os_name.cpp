#include "sysinfo/os_name.h"

#include "core/text.h"

#include <array>

namespace sentrel {
namespace {

constexpr uint32_t kPlatformWin32s = 0;
constexpr uint32_t kPlatformWindows9x = 1;
constexpr uint32_t kPlatformWindowsNt = 2;
constexpr uint8_t kWorkstation = 1;

// Windows 95 OSR2 says " B" or " C" in its service-pack text, 98 SE says " A".
char ServicePackLetter(const OsVersionRecord& record) {
  return record.servicePack.size() > 1 ? record.servicePack[1] : '\0';
}

std::string Windows9xName(const OsVersionRecord& record) {
  if (record.majorVersion != 4) return {};
  const char letter = ServicePackLetter(record);
  if (record.minorVersion == 0) {
    return std::string("Microsoft Windows 95") + (letter == 'B' || letter == 'C' ? " OSR2" : "");
  }
  if (record.minorVersion == 10) return std::string("Microsoft Windows 98") + (letter == 'A' ? " SE" : "");
  if (record.minorVersion > 90) return "Microsoft Windows Millennium Edition";
  return {};
}

// The rules are tried in this order; a 64-bit server of 5.1 or 6.0 matches none of the
// named ones and is "NT", and every 5.2 system is "Server 2003".
std::string WindowsNtName(const OsVersionRecord& record, bool x64) {
  const bool workstation = record.productType == kWorkstation;
  const uint32_t major = record.majorVersion;
  const uint32_t minor = record.minorVersion;
  if (major == 5 && minor == 2) return "Microsoft Windows Server 2003";
  if (major == 5 && minor == 1) {
    if (workstation && x64) return "Microsoft Windows XP x64 Edition ";
    if (!x64) return "Microsoft Windows XP";
  }
  if (major == 6 && minor == 0) {
    if (!x64) return "Microsoft Windows Vista";
    if (workstation) return "Microsoft Windows Vista x64 Edition ";
  }
  if (major == 6 && minor == 1) return x64 ? "Microsoft Windows 7 x64 Edition" : "Microsoft Windows 7";
  if (major == 6 && minor == 2) return x64 ? "Microsoft Windows 8 x64 Edition" : "Microsoft Windows 8";
  if (major == 5 && minor == 0) return "Microsoft Windows 2000";
  return "Microsoft Windows NT";
}

}  // namespace

std::string OsNameOf(const OsVersionRecord& record, uint16_t nativeArchitecture) {
  switch (record.platformId) {
    case kPlatformWin32s:
      return "Microsoft Win32s";
    case kPlatformWindows9x:
      return Windows9xName(record);
    case kPlatformWindowsNt:
      return WindowsNtName(record, nativeArchitecture == processor_architecture::kAmd64);
    default:
      return {};
  }
}

// The version query is asked twice before the name counts as unknown.
std::string OsName(SystemInfo& system) {
  std::optional<OsVersionRecord> record = system.OsVersion();
  if (!record) record = system.OsVersion();
  if (!record) return {};
  return OsNameOf(*record, system.NativeArchitecture());
}

bool IsRefusedOsName(std::string_view osName) {
  constexpr std::array<std::string_view, 4> kRefused = {"95", "98", "Millennium", "2000"};
  for (std::string_view part : kRefused) {
    if (ContainsNoCase(osName, part)) return true;
  }
  return false;
}

}  // namespace sentrel
