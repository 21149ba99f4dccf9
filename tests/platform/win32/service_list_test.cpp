// The Win32 service list when its first buffer is too short: grown and asked for
// again, it lists the same services as a buffer that fits at once.
#include "platform/win32/win32_services.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sentrel::win32 {
namespace {

std::vector<std::string> SortedKeyNames(const std::vector<ServiceStatusEntry>& entries) {
  std::vector<std::string> names;
  for (const ServiceStatusEntry& entry : entries) names.push_back(entry.keyName + "|" + entry.displayName);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Win32ServiceList, ShortFirstBufferIsGrownUntilTheWholeListFits) {
  auto whole = Win32Services().Enumerate();
  ASSERT_TRUE(whole);
  ASSERT_GT(whole->size(), 3u) << "the system has services of its own";
  for (uint32_t firstLength : {0u, 64u, 2000u}) {
    SCOPED_TRACE(firstLength);
    auto grown = Win32Services(firstLength).Enumerate();
    ASSERT_TRUE(grown);
    EXPECT_EQ(SortedKeyNames(*grown), SortedKeyNames(*whole));
  }
}

}  // namespace
}  // namespace sentrel::win32
