/*
 * Checks MatchesWildcard against a table of name, pattern and expected result. Letter case is
 * ignored, '*.*' and a trailing dot also match names without an extension, '?' takes exactly one
 * character, and an empty pattern matches nothing.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

namespace sentrel {
namespace {

TEST(Wildcard, MatchesAsWindowsMatchesLongNames) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"svchost.exe", "*.exe", true},
      {"SVCHOST.EXE", "svc*.exe", true},
      {"svchost.exe", "*.dll", false},
      {"readme", "*.*", true},
      {"readme", "*", true},
      {"a.b.c", "*.c", true},
      {"abc.txt", "a?c.txt", true},
      {"ac.txt", "a?c.txt", false},
      {"abc", "abc.*", true},
      {"abc", "abc.", true},
      {"abcabd", "*abd", true},
      {"abcab", "*abd", false},
      {"x.exe.bak", "*.exe", false},
      {"caf\xC9.exe", "CAF\xE9*", true},
      {"", "*", true},
      {"a", "", false},
  };
  // The message prints both the name and the pattern, so a failing row names itself.
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
  }
}

}  // namespace
}  // namespace sentrel
