/*
 * Builds the typed reads and writes of RegistryKey on its two raw calls, ReadValue and WriteValue.
 * Reads check the stored type and strip the NUL terminators the raw data carries; writes append
 * them, so stored data looks as the ANSI functions deliver it. A Dword travels as four bytes in
 * the host's byte order.
 */
#include "platform/registry.h"

#include <cstring>

namespace sentrel {
namespace {

bool IsStringType(RegistryValueType type) {
  return type == RegistryValueType::String || type == RegistryValueType::ExpandString;
}

std::string CutAtNul(const std::string& data) { return data.substr(0, data.find('\0')); }

}  // namespace

std::optional<std::string> RegistryKey::ReadString(const std::string& name) {
  auto value = ReadValue(name);
  if (!value || !IsStringType(value->type)) return std::nullopt;
  return CutAtNul(value->data);
}

std::optional<std::vector<std::string>> RegistryKey::ReadMultiString(const std::string& name) {
  auto value = ReadValue(name);
  if (!value) return std::nullopt;
  if (IsStringType(value->type)) return std::vector<std::string>{CutAtNul(value->data)};
  if (value->type != RegistryValueType::MultiString) return std::nullopt;
  std::vector<std::string> strings;
  size_t start = 0;
  // Data "a\0b\0\0" yields {"a", "b"}; data whose last string lacks its NUL still yields that
  // string, ended at the data's end.
  while (start < value->data.size()) {
    size_t end = value->data.find('\0', start);
    if (end == std::string::npos) end = value->data.size();
    if (end == start) break;  // the empty string ends the list
    strings.push_back(value->data.substr(start, end - start));
    start = end + 1;
  }
  return strings;
}

std::optional<uint32_t> RegistryKey::ReadDword(const std::string& name) {
  auto value = ReadValue(name);
  // Data shorter than four bytes reads as nothing; bytes past the fourth are ignored.
  if (!value || value->type != RegistryValueType::Dword || value->data.size() < 4) return std::nullopt;
  uint32_t number = 0;
  std::memcpy(&number, value->data.data(), 4);
  return number;
}

bool RegistryKey::WriteString(const std::string& name, const std::string& text) {
  return WriteValue(name, {RegistryValueType::String, text + '\0'});
}

bool RegistryKey::WriteExpandString(const std::string& name, const std::string& text) {
  return WriteValue(name, {RegistryValueType::ExpandString, text + '\0'});
}

bool RegistryKey::WriteMultiString(const std::string& name, const std::vector<std::string>& strings) {
  std::string data;
  for (const auto& s : strings) data += s + '\0';
  // This second NUL closes the list, so an empty vector writes a lone NUL.
  data += '\0';
  return WriteValue(name, {RegistryValueType::MultiString, data});
}

bool RegistryKey::WriteBinary(const std::string& name, const std::string& bytes) {
  return WriteValue(name, {RegistryValueType::Binary, bytes});
}

bool RegistryKey::WriteDword(const std::string& name, uint32_t number) {
  std::string data(4, '\0');
  std::memcpy(data.data(), &number, 4);
  return WriteValue(name, {RegistryValueType::Dword, data});
}

}  // namespace sentrel
