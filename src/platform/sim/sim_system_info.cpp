/*
 * Answers system queries for tests from fields set up front, by default a 64-bit Windows 7 SP1
 * workstation named WORKSTATION whose user "user" is elevated. Version strings and signatures live
 * in maps keyed by the lowercased path. Counters record how often OsVersion and CheckFileSignature
 * ran, so tests can see whether callers ask once. The clock is fixed by SetNow or else read from
 * the host.
 */
#include "platform/sim/sim_system_info.h"

#include "core/text.h"

#include <ctime>

namespace sentrel::sim {

SimSystemInfo::SimSystemInfo() : architecture_(processor_architecture::kAmd64) {
  OsVersionRecord seven;
  seven.platformId = 2;
  seven.majorVersion = 6;
  seven.minorVersion = 1;
  seven.buildNumber = 7601;
  seven.servicePack = "Service Pack 1";
  seven.servicePackMajor = 1;
  seven.productType = 1;
  version_ = seven;
}

std::optional<OsVersionRecord> SimSystemInfo::OsVersion() {
  // Counted even when the call fails: with two failures set first, the third call returns the
  // record and the count reads 3.
  ++osVersionCalls_;
  if (failuresLeft_ > 0) {
    --failuresLeft_;
    return std::nullopt;
  }
  return version_;
}

void SimSystemInfo::SetOsVersion(std::optional<OsVersionRecord> record, int failuresFirst) {
  // Replacing the record restarts the failure countdown; a nullopt record keeps answering nothing
  // after the failures are used up.
  version_ = std::move(record);
  failuresLeft_ = failuresFirst;
}

std::vector<std::pair<std::string, std::string>> SimSystemInfo::FileVersionStrings(
    const std::string& path, const std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::string>> result;
  auto found = versionStrings_.find(ToLower1252(path));
  if (found == versionStrings_.end()) return result;
  // Names match without regard to case and come back in the caller's spelling. The walk stops at
  // the first name the file lacks, so asking for A, B, C of a file holding A and C gives only A.
  for (const auto& name : names) {
    bool present = false;
    for (const auto& [key, value] : found->second) {
      if (EqualsNoCase(key, name)) {
        result.emplace_back(name, value);
        present = true;
        break;
      }
    }
    if (!present) break;
  }
  return result;
}

void SimSystemInfo::SetFileVersionStrings(const std::string& path,
                                          std::vector<std::pair<std::string, std::string>> strings) {
  versionStrings_[ToLower1252(path)] = std::move(strings);
}

FileSignature SimSystemInfo::CheckFileSignature(const std::string& path) {
  ++signatureChecks_;
  auto found = signatures_.find(ToLower1252(path));
  if (found != signatures_.end()) return found->second;
  // A path with no signature set reads as unsigned, with no signer and no catalog.
  return {SignatureState::kUnsigned, {}, false};
}

void SimSystemInfo::SetFileSignature(const std::string& path, FileSignature signature) {
  signatures_[ToLower1252(path)] = std::move(signature);
}

LocalTime SimSystemInfo::Now() {
  if (now_) return *now_;
  std::time_t seconds = std::time(nullptr);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets; milliseconds are always 0 here.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, 0};
}

std::string SimSystemInfo::FormatShortDate(const LocalTime& time) {
  // No zero padding: month 3, day 5 and year 7 give "3/5/7".
  return std::to_string(time.month) + "/" + std::to_string(time.day) + "/" + std::to_string(time.year);
}

std::string SimSystemInfo::FormatLongTime(const LocalTime& time) {
  // Hour 0 shows as 12 AM, hour 12 as 12 PM and hour 13 as 1 PM.
  int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d %s", hour12, time.minute, time.second,
                time.hour < 12 ? "AM" : "PM");
  return buffer;
}

}  // namespace sentrel::sim
