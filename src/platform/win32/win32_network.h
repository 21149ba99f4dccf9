// The network part of the platform over WinINet.
#pragma once

#include "platform/network.h"

namespace sentrel::win32 {

class Win32Network final : public Network {
 public:
  bool Download(const std::string& url, const std::string& filePath, const DownloadProgress& progress) override;
  std::optional<std::string> PostMultipart(const std::string& url, const std::vector<FormField>& fields,
                                           const std::string& boundary) override;
};

}  // namespace sentrel::win32
