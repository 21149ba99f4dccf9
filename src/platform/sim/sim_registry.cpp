/*
 * Keeps the registry as a tree of shared nodes under five fixed roots and serves it through key
 * handles. OpenKey walks a backslash path by lower-cased subkey names, creating missing keys only
 * on request, and returns a SimKey that shares the node and the call counter. DeleteKeyTree flags
 * a subtree as deleted before unlinking it, so handles still open see an empty key that refuses
 * changes. LoadRegText fills the same tree through Walk and a set-up SimKey, and SaveRegText
 * writes it back as .reg text.
 */
#include "platform/sim/sim_registry.h"

#include "core/text.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace sentrel::sim {
namespace {

// Indexed by the RegistryRoot value, so its order must follow that enum; RegistryRootText,
// RegistryRootFromText and the constructor all rely on it.
constexpr const char* kRootTexts[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                                      "HKEY_CURRENT_CONFIG"};

// Empty parts are dropped, so doubled, leading or trailing backslashes change nothing. An empty
// path gives no parts, which Walk takes as the root itself.
std::vector<std::string> SplitKeyPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : path) {
    if (c == '\\') {
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

// A handle on one node that counts each call on the shared counter. The shared pointer keeps it
// usable after its key is deleted, when it reads as empty and refuses changes.
class SimKey : public RegistryKey {
 public:
  SimKey(std::shared_ptr<SimKeyNode> node, std::atomic<long>& calls) : node_(std::move(node)), calls_(calls) {}

  std::vector<std::string> ValueNames() override {
    ++calls_;
    std::vector<std::string> names;
    if (node_->deleted) return names;
    for (const auto& [name, value] : node_->values) names.push_back(name);
    return names;
  }
  std::vector<std::string> SubkeyNames() override {
    ++calls_;
    std::vector<std::string> names;
    if (node_->deleted) return names;
    // Subkeys are listed under the spelling they were created with, in the order of their
    // lower-cased names.
    for (const auto& [lower, child] : node_->subkeys) names.push_back(child->name);
    return names;
  }
  std::optional<RegistryValue> ReadValue(const std::string& name) override {
    ++calls_;
    // A name for which HoldsNul is true is treated like a missing value; names match without
    // regard to case.
    if (node_->deleted || HoldsNul(name)) return std::nullopt;
    for (const auto& [valueName, value] : node_->values) {
      if (EqualsNoCase(valueName, name)) return value;
    }
    return std::nullopt;
  }
  bool WriteValue(const std::string& name, const RegistryValue& value) override {
    ++calls_;
    if (node_->deleted || HoldsNul(name)) return false;
    for (auto& [valueName, stored] : node_->values) {
      if (EqualsNoCase(valueName, name)) {
        // Overwriting keeps the value's position and its first-written spelling.
        stored = value;
        return true;
      }
    }
    // New names go to the end, which keeps first-write order.
    node_->values.emplace_back(name, value);
    return true;
  }
  bool DeleteValue(const std::string& name) override {
    ++calls_;
    if (node_->deleted || HoldsNul(name)) return false;
    for (auto it = node_->values.begin(); it != node_->values.end(); ++it) {
      if (EqualsNoCase(it->first, name)) {
        node_->values.erase(it);
        return true;
      }
    }
    return false;
  }

 private:
  std::shared_ptr<SimKeyNode> node_;
  std::atomic<long>& calls_;
};

void MarkDeleted(SimKeyNode& node) {
  node.deleted = true;
  // Recurses so that handles opened on descendants also see their keys as deleted.
  for (auto& [lower, child] : node.subkeys) MarkDeleted(*child);
}

// .reg text ------------------------------------------------------------------

std::string QuoteRegString(const std::string& text) {
  // Backslashes and quotes are escaped with a backslash, so a"b becomes "a\"b".
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') quoted.push_back('\\');
    quoted.push_back(c);
  }
  return quoted + "\"";
}

// Writes two lower-case hex digits per byte, comma-separated: bytes 0x01 and 0xAB give "01,ab",
// and no bytes give an empty list.
std::string HexList(const std::string& bytes) {
  std::string text;
  char buffer[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, "%02x", static_cast<unsigned char>(bytes[i]));
    if (i > 0) text.push_back(',');
    text += buffer;
  }
  return text;
}

// Strings of expandable and multi-string values are UTF-16 in .reg text.
std::string Utf16Bytes(const std::string& ansi) {
  std::string bytes;
  // Each UTF-16 unit is written low byte first, so "A" becomes bytes 41,00.
  for (char16_t unit : Utf16From1252(ansi)) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

std::string AnsiFromUtf16Bytes(const std::string& bytes) {
  std::u16string units;
  // A trailing odd byte is ignored.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8)));
  }
  return Text1252FromUtf16(units);
}

std::string ValueText(const RegistryValue& value) {
  switch (value.type) {
    case RegistryValueType::String: {
      // The quoted form is used only when the data is exactly one NUL-terminated text with no
      // other NUL. "abc\0" prints as "abc", while "abc" without its terminator, or "a\0b\0", falls
      // back to hex(1) of the whole data.
      std::string text = value.data.substr(0, value.data.find('\0'));
      if (text + '\0' == value.data) return QuoteRegString(text);
      return "hex(1):" + HexList(Utf16Bytes(value.data));
    }
    case RegistryValueType::Dword:
      if (value.data.size() == 4) {
        char buffer[16];
        // Little-endian, so bytes 01 00 00 00 print as dword:00000001. The top byte is widened to
        // uint32_t before its 24-bit shift, so a byte above 0x7f does not overflow int.
        uint32_t number = static_cast<unsigned char>(value.data[0]) | static_cast<unsigned char>(value.data[1]) << 8 |
                          static_cast<unsigned char>(value.data[2]) << 16 |
                          static_cast<uint32_t>(static_cast<unsigned char>(value.data[3])) << 24;
        std::snprintf(buffer, sizeof buffer, "dword:%08x", number);
        return buffer;
      }
      // Data of any other length cannot be a dword line, so it is kept as raw hex(4) bytes.
      return "hex(4):" + HexList(value.data);
    case RegistryValueType::Binary:
      return "hex:" + HexList(value.data);
    case RegistryValueType::ExpandString:
    case RegistryValueType::MultiString:
      return "hex(" + std::to_string(static_cast<uint32_t>(value.type)) + "):" + HexList(Utf16Bytes(value.data));
    default:
      return "hex(" + std::to_string(static_cast<uint32_t>(value.type)) + "):" + HexList(value.data);
  }
}

void SaveNode(const SimKeyNode& node, const std::string& path, std::ostringstream& out) {
  // A key with only subkeys gets no header of its own, since its children's headers imply it. An
  // empty leaf still gets one, so it is recreated on load.
  if (!node.values.empty() || node.subkeys.empty()) {
    out << "\r\n[" << path << "]\r\n";
    for (const auto& [name, value] : node.values) {
      // The empty name is the default value, written as @.
      out << (name.empty() ? std::string("@") : QuoteRegString(name)) << "=" << ValueText(value) << "\r\n";
    }
  }
  for (const auto& [lower, child] : node.subkeys) SaveNode(*child, path + "\\" + child->name, out);
}

// pos must point at the opening quote. A backslash takes the next character literally. On success
// pos is left just past the closing quote; text without a closing quote gives nothing.
std::optional<std::string> ParseQuoted(const std::string& line, size_t& pos) {
  if (pos >= line.size() || line[pos] != '"') return std::nullopt;
  std::string text;
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '\\' && pos + 1 < line.size()) {
      text.push_back(line[++pos]);
      continue;
    }
    if (c == '"') {
      ++pos;
      return text;
    }
    text.push_back(c);
  }
  return std::nullopt;
}

std::optional<std::string> ParseHexList(const std::string& text) {
  std::string bytes;
  std::string digits;
  // A group of more than two digits fails. An empty group, as between two commas, adds no byte.
  auto flush = [&]() -> bool {
    if (digits.empty()) return true;
    if (digits.size() > 2) return false;
    bytes.push_back(static_cast<char>(std::stoul(digits, nullptr, 16)));
    digits.clear();
    return true;
  };
  // Spaces and tabs are skipped even inside a group. For example, "01, ab" gives bytes 0x01 0xAB,
  // and "123" fails.
  for (char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c))) {
      digits.push_back(c);
    } else if (c == ',') {
      if (!flush()) return std::nullopt;
    } else if (c != ' ' && c != '\t') {
      return std::nullopt;
    }
  }
  if (!flush()) return std::nullopt;
  return bytes;
}

std::optional<RegistryValue> ParseValueData(const std::string& text) {
  if (!text.empty() && text[0] == '"') {
    size_t pos = 0;
    auto quoted = ParseQuoted(text, pos);
    if (!quoted) return std::nullopt;
    // The terminating NUL is appended, giving the form that ValueText prints as a quoted string.
    return RegistryValue{RegistryValueType::String, *quoted + '\0'};
  }
  if (text.rfind("dword:", 0) == 0) {
    // Only one to eight hex digits are accepted, so the number fits in 32 bits; it is stored as
    // four bytes, low byte first.
    std::string digits = text.substr(6);
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      return std::nullopt;
    }
    uint32_t number = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
    std::string data(4, '\0');
    for (int i = 0; i < 4; ++i) data[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    return RegistryValue{RegistryValueType::Dword, data};
  }
  if (text.rfind("hex:", 0) == 0) {
    auto bytes = ParseHexList(text.substr(4));
    if (!bytes) return std::nullopt;
    return RegistryValue{RegistryValueType::Binary, *bytes};
  }
  if (text.rfind("hex(", 0) == 0) {
    size_t close = text.find("):");
    if (close == std::string::npos) return std::nullopt;
    // The type number between "hex(" and "):" is read as hexadecimal.
    uint32_t type = static_cast<uint32_t>(std::stoul(text.substr(4, close - 4), nullptr, 16));
    auto bytes = ParseHexList(text.substr(close + 2));
    if (!bytes) return std::nullopt;
    auto valueType = static_cast<RegistryValueType>(type);
    bool utf16 = valueType == RegistryValueType::String || valueType == RegistryValueType::ExpandString ||
                 valueType == RegistryValueType::MultiString;
    // String, expandable and multi-string types are turned back from little-endian UTF-16 into
    // text, the reverse of what ValueText writes.
    return RegistryValue{valueType, utf16 ? AnsiFromUtf16Bytes(*bytes) : *bytes};
  }
  return std::nullopt;
}

}  // namespace

const char* RegistryRootText(RegistryRoot root) { return kRootTexts[static_cast<int>(root)]; }

// Accepts the five full root names and the short forms HKCR, HKCU and HKLM, without regard to
// case.
std::optional<RegistryRoot> RegistryRootFromText(const std::string& text) {
  for (int i = 0; i < 5; ++i) {
    if (EqualsNoCase(text, kRootTexts[i])) return static_cast<RegistryRoot>(i);
  }
  if (EqualsNoCase(text, "HKCR")) return RegistryRoot::ClassesRoot;
  if (EqualsNoCase(text, "HKCU")) return RegistryRoot::CurrentUser;
  if (EqualsNoCase(text, "HKLM")) return RegistryRoot::LocalMachine;
  return std::nullopt;
}

SimRegistry::SimRegistry() {
  for (int i = 0; i < 5; ++i) {
    roots_[i] = std::make_shared<SimKeyNode>();
    roots_[i]->name = kRootTexts[i];
  }
}

// Returns nullptr for a root index outside 0 to 4. A missing key also gives nullptr unless create
// is set; then each missing key is made with the caller's spelling and indexed by its lower-cased
// name. An empty path yields the root node.
std::shared_ptr<SimKeyNode> SimRegistry::Walk(RegistryRoot root, const std::string& path, bool create) {
  int index = static_cast<int>(root);
  if (index < 0 || index > 4) return nullptr;
  auto node = roots_[index];
  for (const auto& part : SplitKeyPath(path)) {
    std::string lower = ToLower1252(part);
    auto found = node->subkeys.find(lower);
    if (found != node->subkeys.end()) {
      node = found->second;
      continue;
    }
    if (!create) return nullptr;
    auto child = std::make_shared<SimKeyNode>();
    child->name = part;
    node->subkeys.emplace(lower, child);
    node = child;
  }
  return node;
}

bool SimRegistry::IsDenied(RegistryRoot root, const std::string& path) const {
  std::string lower = ToLower1252(path);
  for (const auto& [deniedRoot, deniedPath] : denied_) {
    if (deniedRoot != root) continue;
    std::string prefix = ToLower1252(deniedPath);
    // The path must equal the denied one or continue below it after a backslash, ignoring case. A
    // denied Software\X covers software\x\y but not Software\Xy.
    if (lower == prefix || lower.rfind(prefix + "\\", 0) == 0) return true;
  }
  return false;
}

std::unique_ptr<RegistryKey> SimRegistry::OpenKey(RegistryRoot root, const std::string& path, KeyOpenMode mode) {
  // Counted before the checks, so refused and missing keys count too.
  ++calls_;
  if (HoldsNul(path) || IsDenied(root, path)) return nullptr;
  auto node = Walk(root, path, mode == KeyOpenMode::CreateIfMissing);
  if (!node) return nullptr;
  return std::make_unique<SimKey>(node, calls_);
}

bool SimRegistry::DeleteKeyTree(RegistryRoot root, const std::string& path) {
  auto parts = SplitKeyPath(path);
  // An empty path would name the root itself, which cannot be deleted. Unlike OpenKey, this call
  // adds nothing to Calls.
  if (parts.empty() || HoldsNul(path) || IsDenied(root, path)) return false;
  std::string last = parts.back();
  parts.pop_back();
  std::string parentPath;
  for (const auto& part : parts) parentPath += part + "\\";
  auto parent = Walk(root, parentPath, false);
  if (!parent) return false;
  auto found = parent->subkeys.find(ToLower1252(last));
  if (found == parent->subkeys.end()) return false;
  // Flagged before unlinking, so handles still holding the subtree see it as deleted once the map
  // no longer owns it.
  MarkDeleted(*found->second);
  parent->subkeys.erase(found);
  return true;
}

void SimRegistry::DenyAccess(RegistryRoot root, const std::string& path) { denied_.emplace_back(root, path); }

bool SimRegistry::LoadRegText(const std::string& text, std::string* error) {
  auto fail = [&](int lineNumber, const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
    return false;
  };
  std::istringstream in(text);
  std::string raw;
  // Counts physical lines, continuation lines included, so an error names the last line of a
  // joined value.
  int lineNumber = 0;
  std::shared_ptr<SimKeyNode> current;
  bool headerSeen = false;
  while (std::getline(in, raw)) {
    ++lineNumber;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Hex lists may go on over several lines, each but the last ending in a backslash.
    while (!raw.empty() && raw.back() == '\\' && raw.find("=hex") != std::string::npos) {
      // Only lines holding "=hex" continue; each following line joins without its leading spaces
      // and tabs. A backslash on the last line of the text just ends the value.
      raw.pop_back();
      std::string next;
      if (!std::getline(in, next)) break;
      ++lineNumber;
      if (!next.empty() && next.back() == '\r') next.pop_back();
      raw +=
          next.substr(next.find_first_not_of(" \t") == std::string::npos ? next.size() : next.find_first_not_of(" \t"));
    }
    // Trailing spaces and tabs are cut; an all-blank line gives npos + 1, which is 0, so the line
    // becomes empty.
    std::string line = raw.substr(0, raw.find_last_not_of(" \t") + 1);
    if (line.empty() || line[0] == ';') continue;
    if (!headerSeen) {
      // The header must be the first line that is neither blank nor a comment, and it must match
      // exactly.
      if (line != "Windows Registry Editor Version 5.00" && line != "REGEDIT4") {
        return fail(lineNumber, "not a registry file");
      }
      headerSeen = true;
      continue;
    }
    if (line[0] == '[') {
      if (line.back() != ']') return fail(lineNumber, "unterminated key name");
      bool remove = line.size() > 1 && line[1] == '-';
      // For "[-HKCU\Run]", remove is set and full is HKCU\Run, because the cut drops "[-" and "]".
      std::string full = line.substr(remove ? 2 : 1, line.size() - (remove ? 3 : 2));
      size_t cut = full.find('\\');
      auto root = RegistryRootFromText(full.substr(0, cut));
      if (!root) return fail(lineNumber, "unknown root");
      // A bare root such as [HKEY_CURRENT_USER] gives an empty path, so Walk returns the root
      // itself.
      std::string path = cut == std::string::npos ? "" : full.substr(cut + 1);
      if (remove) {
        DeleteKeyTree(*root, path);
        // Values following a deleted key have no key to go to, so they fail.
        current = nullptr;
      } else {
        current = Walk(*root, path, true);
      }
      continue;
    }
    if (!current) return fail(lineNumber, "value outside a key");
    std::string name;
    size_t pos = 0;
    if (line[0] == '@') {
      pos = 1;
    } else {
      auto quoted = ParseQuoted(line, pos);
      if (!quoted) return fail(lineNumber, "bad value name");
      name = *quoted;
    }
    if (pos >= line.size() || line[pos] != '=') return fail(lineNumber, "missing '='");
    std::string data = line.substr(pos + 1);
    // Set-up, not a call of the program: it is not counted.
    std::atomic<long> setUpCalls{0};
    // The handle applies the usual case-insensitive replace and delete rules to the current key.
    SimKey key(current, setUpCalls);
    if (data == "-") {
      // Deleting a value that does not exist is not an error.
      key.DeleteValue(name);
      continue;
    }
    auto value = ParseValueData(data);
    if (!value) return fail(lineNumber, "bad value data");
    key.WriteValue(name, *value);
  }
  // Text with no header line, such as empty text or only comments, fails with the count of lines
  // read.
  if (!headerSeen) return fail(lineNumber, "empty registry file");
  return true;
}

// Writes no header line, and only the keys below the root, each path starting with the root's full
// name.
std::string SimRegistry::SaveRegText(RegistryRoot root) const {
  std::ostringstream out;
  const auto& node = *roots_[static_cast<int>(root)];
  for (const auto& [lower, child] : node.subkeys)
    SaveNode(*child, std::string(kRootTexts[static_cast<int>(root)]) + "\\" + child->name, out);
  return out.str();
}

std::string SimRegistry::SaveRegText() const {
  // One header, then each root's keys in enum order, with CRLF line ends.
  std::string text = "Windows Registry Editor Version 5.00\r\n";
  for (int i = 0; i < 5; ++i) text += SaveRegText(static_cast<RegistryRoot>(i));
  return text;
}

}  // namespace sentrel::sim
