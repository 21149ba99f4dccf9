#include "platform/win32/win32_registry.h"

#include "core/text.h"
#include "platform/win32/unique_handle.h"

namespace sentrel::win32 {
namespace {

HKEY RootKey(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::ClassesRoot:
      return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentUser:
      return HKEY_CURRENT_USER;
    case RegistryRoot::LocalMachine:
      return HKEY_LOCAL_MACHINE;
    case RegistryRoot::Users:
      return HKEY_USERS;
    case RegistryRoot::CurrentConfig:
      return HKEY_CURRENT_CONFIG;
  }
  return nullptr;
}

// Longest value name and longest subkey name of the key, in characters without the NUL.
struct KeyNameLengths {
  DWORD subkey = 0;
  DWORD value = 0;
};

KeyNameLengths QueryNameLengths(HKEY key) {
  KeyNameLengths lengths;
  if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, &lengths.subkey, nullptr, nullptr, &lengths.value,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return {};
  }
  return lengths;
}

// Enumerates names with RegEnumValueA or RegEnumKeyExA. The lengths the key reports
// are only a first guess: another program may add a longer name meanwhile, so a
// name that does not fit grows the buffer and is asked for again.
template <typename EnumerateOne>
std::vector<std::string> EnumerateNames(DWORD firstGuess, EnumerateOne enumerateOne) {
  std::vector<std::string> names;
  std::string buffer(static_cast<size_t>(firstGuess) + 1, '\0');
  for (DWORD index = 0;;) {
    DWORD length = static_cast<DWORD>(buffer.size());
    LONG status = enumerateOne(index, buffer.data(), &length);
    if (status == ERROR_MORE_DATA) {
      if (buffer.size() >= 0x10000) break;  // no registry name is this long
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (status != ERROR_SUCCESS) break;  // ERROR_NO_MORE_ITEMS, or the key went away
    names.emplace_back(buffer.data(), length);
    ++index;
  }
  return names;
}

class Win32RegistryKey final : public RegistryKey {
 public:
  explicit Win32RegistryKey(UniqueRegistryKey key) : key_(std::move(key)) {}

  std::vector<std::string> ValueNames() override {
    HKEY key = key_.Get();
    return EnumerateNames(QueryNameLengths(key).value, [key](DWORD index, char* name, DWORD* length) {
      return RegEnumValueA(key, index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
  }

  std::vector<std::string> SubkeyNames() override {
    HKEY key = key_.Get();
    return EnumerateNames(QueryNameLengths(key).subkey, [key](DWORD index, char* name, DWORD* length) {
      return RegEnumKeyExA(key, index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
  }

  // The size asked for first may be larger than the ANSI data (some systems report the
  // size of the UTF-16 form) or smaller (the value was rewritten meanwhile), so the
  // data is read into a buffer of the reported size until it fits, and cut to what arrived.
  std::optional<RegistryValue> ReadValue(const std::string& name) override {
    if (HoldsNul(name)) return std::nullopt;
    DWORD type = REG_NONE;
    DWORD length = 0;
    LONG status = RegQueryValueExA(key_.Get(), name.c_str(), nullptr, &type, nullptr, &length);
    if (status != ERROR_SUCCESS) return std::nullopt;
    std::string data;
    for (int attempt = 0; attempt < 8; ++attempt) {
      data.resize(length);
      DWORD received = length;
      status =
          RegQueryValueExA(key_.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &received);
      if (status == ERROR_MORE_DATA) {
        length = received > length ? received : length * 2 + 16;
        continue;
      }
      if (status != ERROR_SUCCESS) return std::nullopt;
      data.resize(received);
      return RegistryValue{static_cast<RegistryValueType>(type), std::move(data)};
    }
    return std::nullopt;
  }

  bool WriteValue(const std::string& name, const RegistryValue& value) override {
    if (HoldsNul(name) || value.data.size() > MAXDWORD) return false;
    return RegSetValueExA(key_.Get(), name.c_str(), 0, static_cast<DWORD>(value.type),
                          reinterpret_cast<const BYTE*>(value.data.data()),
                          static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
  }

  bool DeleteValue(const std::string& name) override {
    if (HoldsNul(name)) return false;
    return RegDeleteValueA(key_.Get(), name.c_str()) == ERROR_SUCCESS;
  }

 private:
  UniqueRegistryKey key_;
};

}  // namespace

std::unique_ptr<RegistryKey> Win32Registry::OpenKey(RegistryRoot root, const std::string& path, KeyOpenMode mode) {
  HKEY rootKey = RootKey(root);
  if (!rootKey || HoldsNul(path)) return nullptr;
  HKEY opened = nullptr;
  LONG status = mode == KeyOpenMode::CreateIfMissing
                    ? RegCreateKeyExA(rootKey, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                      nullptr, &opened, nullptr)
                    : RegOpenKeyExA(rootKey, path.c_str(), 0, KEY_ALL_ACCESS, &opened);
  if (status != ERROR_SUCCESS) return nullptr;
  return std::make_unique<Win32RegistryKey>(UniqueRegistryKey(opened));
}

// An empty path (or one of backslashes only) would name the root itself, and deleting
// the tree below it would wipe a whole hive; that is never what a caller means.
bool Win32Registry::DeleteKeyTree(RegistryRoot root, const std::string& path) {
  HKEY rootKey = RootKey(root);
  if (!rootKey) return false;
  if (path.find_first_not_of('\\') == std::string::npos || HoldsNul(path)) return false;
  return RegDeleteTreeA(rootKey, path.c_str()) == ERROR_SUCCESS;
}

}  // namespace sentrel::win32
