#include "db/name_range.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel {
namespace {

std::vector<std::string> RangeOf(const std::string& path) {
  std::vector<std::string> paths;
  GenerateNameRange(path, [&paths](const std::string& p) {
    paths.push_back(p);
    return true;
  });
  return paths;
}

std::vector<std::string> InSystem32(const std::vector<std::string>& names) {
  std::vector<std::string> paths;
  for (const auto& name : names) paths.push_back("C:\\Windows\\system32\\" + name);
  return paths;
}

TEST(NameRangeTest, GeneratesTheRangeAsItsStepsGiveIt) {
  struct Case {
    const char* fileName;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"x??a1?d4?.exe",
       {"xa1.exe", "xa2.exe", "xa3.exe", "xb1.exe", "xb2.exe", "xb3.exe", "xc1.exe", "xc2.exe", "xc3.exe"}},
      // The range's alphabet puts "s" before "q".
      {"x??p?t?.dll", {"xp.dll", "xr.dll", "xs.dll", "xq.dll"}},
      {"x??q?s?.dll", {"xq.dll"}},
      // Removing the upper number's digits also removes the lower number.
      {"x??1?1?.exe", {"x.exe"}},
      {"x??a01?b3?.exe", {"xa1.exe", "xa2.exe"}},
      // Numbers only: once through the numbers.
      {"w??7?10?.sys", {"w7.sys", "w8.sys", "w9.sys"}},
      {"w??9?12?.sys", {"w9.sys", "w10.sys", "w11.sys"}},
      // Capitals are not letters of the range and stay as written.
      {"x??A1?D4?.exe", {"xA1D.exe", "xA2D.exe", "xA3D.exe"}},
      // Neither letters nor numbers: the single name without its marks.
      {"x?\?-?+?.exe", {"x-+.exe"}},  // "?\?" keeps "??-" from reading as a trigraph
      {"x??", {"x"}},
      // Past "z" there is no letter.
      {"x??z1?z2?.exe", {"x1.exe"}},
      // Letters other than exactly one per bound are outside the syntax: no names at all.
      {"x??ab1?d4?.exe", {}},
      {"x??a1?4?.exe", {}},
      {"x??1?d?.exe", {}},
  };
  for (const auto& c : cases) {
    const std::string path = std::string("C:\\Windows\\system32\\") + c.fileName;
    EXPECT_EQ(RangeOf(path), InSystem32(c.names)) << c.fileName;
    EXPECT_EQ(NameRangeCount(path), c.names.size()) << c.fileName;
  }
}

TEST(NameRangeTest, WideRangesAreCountedWithoutMakingThem) {
  struct Case {
    const char* fileName;
    uint64_t count;
  };
  const Case cases[] = {
      {"x??a1?z9?.exe", 25 * 8},
      {"x??1?100001?.exe", 100000},
      {"x??a0?c2147483647?.exe", uint64_t{2} * 2147483647},
      // A bound too long for a 32-bit number reads as 0: the numbers then run once.
      {"x??a1?b99999999999?.exe", 1},
      {"plain.exe", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(NameRangeCount(std::string("C:\\") + c.fileName), c.count) << c.fileName;
}

TEST(NameRangeTest, StopsWhenTheReceiverSaysSo) {
  std::vector<std::string> paths;
  GenerateNameRange("C:\\x??a1?d4?.exe", [&paths](const std::string& p) {
    paths.push_back(p);
    return paths.size() < 4;
  });
  EXPECT_EQ(paths, (std::vector<std::string>{"C:\\xa1.exe", "C:\\xa2.exe", "C:\\xa3.exe", "C:\\xb1.exe"}));
}

TEST(NameRangeTest, OnlyTheFileNameCarriesARange) {
  EXPECT_TRUE(HasNameRange("C:\\Windows\\x??a1?b2?.exe"));
  EXPECT_FALSE(HasNameRange("C:\\odd??folder\\x.exe"));
  EXPECT_FALSE(HasNameRange("C:\\Windows\\x?a1?b2?.exe"));
}

}  // namespace
}  // namespace sentrel
