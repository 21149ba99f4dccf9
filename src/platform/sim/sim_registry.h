// The simulated machine's registry: a tree of keys under the five roots, loaded from
// and saved to the .reg text format ("Windows Registry Editor Version 5.00").
#pragma once

#include "platform/registry.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sentrel::sim {

struct SimKeyNode {
  std::string name;
  // Values in the order they were first written, as Windows lists them.
  std::vector<std::pair<std::string, RegistryValue>> values;
  // Subkeys by lower-cased name, so they are listed in name order.
  std::map<std::string, std::shared_ptr<SimKeyNode>> subkeys;
  bool deleted = false;
};

class SimRegistry : public Registry {
 public:
  SimRegistry();

  std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, const std::string& path, KeyOpenMode mode) override;
  bool DeleteKeyTree(RegistryRoot root, const std::string& path) override;

  // Applies .reg text to the tree: keys and values are added or replaced, "[-key]"
  // deletes a key and "name"=- a value. False (with the line) on text it cannot read.
  bool LoadRegText(const std::string& text, std::string* error = nullptr);
  // The whole tree (or the keys under one root) as .reg text.
  std::string SaveRegText() const;
  std::string SaveRegText(RegistryRoot root) const;

  // When set, opening a key below this path counts as refused (a key the user may only read).
  void DenyAccess(RegistryRoot root, const std::string& path);

  // The calls that reached the registry so far: key openings and every value call on an open key.
  long Calls() const { return calls_.load(); }

 private:
  std::shared_ptr<SimKeyNode> Walk(RegistryRoot root, const std::string& path, bool create);
  bool IsDenied(RegistryRoot root, const std::string& path) const;

  std::array<std::shared_ptr<SimKeyNode>, 5> roots_;
  std::vector<std::pair<RegistryRoot, std::string>> denied_;
  std::atomic<long> calls_{0};
};

// The text a root is written as: "HKEY_CLASSES_ROOT" ... "HKEY_CURRENT_CONFIG".
const char* RegistryRootText(RegistryRoot root);
std::optional<RegistryRoot> RegistryRootFromText(const std::string& text);

}  // namespace sentrel::sim
