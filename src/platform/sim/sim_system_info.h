// The simulated machine's system information: a Windows 7 SP1 x64 workstation by default.
#pragma once

#include "platform/file_signature.h"
#include "platform/system_info.h"

#include <map>
#include <optional>
#include <string>

namespace sentrel::sim {

class SimSystemInfo : public SystemInfo, public FileSignatureCheck {
 public:
  SimSystemInfo();

  std::optional<OsVersionRecord> OsVersion() override;
  uint16_t NativeArchitecture() override { return architecture_; }
  std::optional<std::string> UserName() override { return userName_; }
  std::optional<std::string> ComputerName() override { return computerName_; }
  std::optional<bool> Elevated() override { return elevated_; }
  std::vector<std::pair<std::string, std::string>> FileVersionStrings(const std::string& path,
                                                                      const std::vector<std::string>& names) override;
  // Unsigned unless a test set a signature for the path.
  FileSignature CheckFileSignature(const std::string& path) override;
  LocalTime Now() override;
  // The formats of the English (United States) locale: "M/d/yyyy" and "h:mm:ss tt".
  std::string FormatShortDate(const LocalTime& time) override;
  std::string FormatLongTime(const LocalTime& time) override;

  // Set-up for tests.
  void SetOsVersion(std::optional<OsVersionRecord> record, int failuresFirst = 0);
  void SetNativeArchitecture(uint16_t architecture) { architecture_ = architecture; }
  void SetUserName(std::optional<std::string> name) { userName_ = std::move(name); }
  void SetComputerName(std::optional<std::string> name) { computerName_ = std::move(name); }
  void SetElevated(std::optional<bool> elevated) { elevated_ = elevated; }
  void SetFileVersionStrings(const std::string& path, std::vector<std::pair<std::string, std::string>> strings);
  void SetFileSignature(const std::string& path, FileSignature signature);
  int SignatureChecks() const { return signatureChecks_; }
  // A fixed clock; without one, Now() is the host's local time.
  void SetNow(std::optional<LocalTime> time) { now_ = time; }
  int OsVersionCalls() const { return osVersionCalls_; }

 private:
  std::optional<OsVersionRecord> version_;
  std::map<std::string, FileSignature> signatures_;
  int signatureChecks_ = 0;
  int failuresLeft_ = 0;
  int osVersionCalls_ = 0;
  uint16_t architecture_;
  std::optional<std::string> userName_ = "user";
  std::optional<std::string> computerName_ = "WORKSTATION";
  std::optional<bool> elevated_ = true;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> versionStrings_;
  std::optional<LocalTime> now_;
};

}  // namespace sentrel::sim
