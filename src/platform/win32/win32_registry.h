// The registry part of the platform over the Win32 registry functions.
#pragma once

#include "platform/registry.h"

namespace sentrel::win32 {

class Win32Registry final : public Registry {
 public:
  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, const std::string& path,
                                       KeyOpenMode mode = KeyOpenMode::Existing) override;
  bool DeleteKeyTree(RegistryRoot root, const std::string& path) override;
};

}  // namespace sentrel::win32
