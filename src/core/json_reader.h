// A strict, bounded reader of JSON text, for files a person hands the console tools. It
// takes only what RFC 8259 allows (no comments, no trailing commas, no byte order mark,
// valid UTF-8) and refuses a document deeper, longer or with more values than its
// limits, so a hostile file costs bounded time and memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sentrel {

struct JsonMember;

struct JsonValue {
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };
  Type type = Type::kNull;
  bool boolean = false;
  // A string in code page 1252 (a character outside it becomes '?'), or a number's text as written.
  std::string text;
  std::vector<JsonValue> items;
  // In document order; a name appears at most once.
  std::vector<JsonMember> members;

  // The member of that name of an object; nothing when there is none.
  const JsonValue* Find(std::string_view name) const;
};

struct JsonMember {
  std::string name;
  JsonValue value;
};

struct JsonLimits {
  size_t maxLength = 64u * 1024 * 1024;
  size_t maxDepth = 32;
  size_t maxValues = 2u * 1024 * 1024;
  size_t maxStringLength = 64u * 1024;
};

struct JsonReadResult {
  std::optional<JsonValue> value;
  // What was wrong and where, when there is no value.
  std::string error;
};

JsonReadResult ReadJson(std::string_view text, const JsonLimits& limits = {});

}  // namespace sentrel
