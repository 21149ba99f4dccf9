// The registry part of the platform: keys under the five numbered roots, their
// values and subkeys. Names of keys and values are matched without regard to case.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sentrel {

// The numbering every data file of the program uses for the roots.
enum class RegistryRoot : int {
  ClassesRoot = 0,
  CurrentUser = 1,
  LocalMachine = 2,
  Users = 3,
  CurrentConfig = 4,
};

// Registry value types, numbered as Windows numbers them.
enum class RegistryValueType : uint32_t {
  None = 0,
  String = 1,
  ExpandString = 2,
  Binary = 3,
  Dword = 4,
  MultiString = 7,
};

// A value as the ANSI functions deliver it: strings with their terminating NUL
// (multi-strings with the final double NUL), binary data as stored.
struct RegistryValue {
  RegistryValueType type = RegistryValueType::None;
  std::string data;
};

class RegistryKey {
 public:
  virtual ~RegistryKey() = default;

  virtual std::vector<std::string> ValueNames() = 0;
  virtual std::vector<std::string> SubkeyNames() = 0;
  virtual std::optional<RegistryValue> ReadValue(const std::string& name) = 0;
  virtual bool WriteValue(const std::string& name, const RegistryValue& value) = 0;
  virtual bool DeleteValue(const std::string& name) = 0;

  // A string or expandable string value, cut at its first NUL; nothing for other types.
  std::optional<std::string> ReadString(const std::string& name);
  // The strings of a multi-string value; a string value reads as one string.
  std::optional<std::vector<std::string>> ReadMultiString(const std::string& name);
  std::optional<uint32_t> ReadDword(const std::string& name);
  bool WriteString(const std::string& name, const std::string& text);
  bool WriteExpandString(const std::string& name, const std::string& text);
  bool WriteMultiString(const std::string& name, const std::vector<std::string>& strings);
  bool WriteBinary(const std::string& name, const std::string& bytes);
  bool WriteDword(const std::string& name, uint32_t number);
};

enum class KeyOpenMode { Existing, CreateIfMissing };

// Key paths and value names holding a NUL are refused (no key opens, nothing is read,
// written or deleted): the system would end them there and reach another key or value, and
// a key path cut to nothing names the root, whose tree a delete would wipe.
class Registry {
 public:
  virtual ~Registry() = default;

  // Keys are opened with all-access rights, so a key the user may only read
  // counts as absent. Keys are created only with CreateIfMissing.
  virtual std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, const std::string& path,
                                               KeyOpenMode mode = KeyOpenMode::Existing) = 0;
  // Deletes a key together with everything below it.
  virtual bool DeleteKeyTree(RegistryRoot root, const std::string& path) = 0;
};

}  // namespace sentrel
