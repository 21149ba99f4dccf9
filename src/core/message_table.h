// The table of every user-visible text, indexed from 0. Code names a text by its id
// (MessageId); the tools that walk the whole table (the listing, language files) go by
// index. A language file may replace most entries, the rest keep their built-in English texts.
#pragma once

#include "core/message_id.h"

#include <array>
#include <string>

namespace sentrel {

class MessageTable {
 public:
  static constexpr int kCount = 239;

  // Filled with the built-in texts.
  MessageTable();

  const std::string& Get(MessageId id) const { return Get(static_cast<int>(id)); }
  // An index outside the table reads as the empty text.
  const std::string& Get(int index) const;

  // The language file loader's only way in. Refuses (and changes nothing) for the
  // entries that keep their built-in texts and for indexes outside the table.
  bool Replace(int index, std::string text);
  static bool IsReplaceable(int index);

  // The built-in text of an entry; the empty text outside the table.
  static const std::string& BuiltIn(MessageId id) { return BuiltIn(static_cast<int>(id)); }
  static const std::string& BuiltIn(int index);

 private:
  std::array<std::string, kCount> texts_;
};

}  // namespace sentrel
