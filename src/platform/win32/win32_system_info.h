// The system part of the platform over the Win32 version, user and locale functions.
#pragma once

#include "platform/file_signature.h"
#include "platform/system_info.h"

namespace sentrel::win32 {

class Win32SystemInfo final : public SystemInfo, public FileSignatureCheck {
 public:
  std::optional<OsVersionRecord> OsVersion() override;
  uint16_t NativeArchitecture() override;
  std::optional<std::string> UserName() override;
  std::optional<std::string> ComputerName() override;
  std::optional<bool> Elevated() override;
  std::vector<std::pair<std::string, std::string>> FileVersionStrings(const std::string& path,
                                                                      const std::vector<std::string>& names) override;
  // WinVerifyTrust on the file's own signature, then on the system's catalogs.
  FileSignature CheckFileSignature(const std::string& path) override;
  LocalTime Now() override;
  std::string FormatShortDate(const LocalTime& time) override;
  std::string FormatLongTime(const LocalTime& time) override;
};

}  // namespace sentrel::win32
