/*
 * Checks that sorting by minute is stable, with observedSeconds recording the order in which the
 * rows were added.
 */
#include <gtest/gtest.h>

#include <vector>

#include "history/values/MinuteSummary.h"

namespace tw {
namespace {

MinuteSummary row(std::int64_t minute, double observed) {
  MinuteSummary summary;
  summary.minute = minute;
  summary.totals.observedSeconds = observed;
  return summary;
}

TEST(MinuteSummaryTest, SortsAscendingAndKeepsTheOrderOfEqualMinutes) {
  // Enough rows that a library sort would switch away from insertion sort.
  std::vector<MinuteSummary> rows;
  // The minutes repeat as 0, 2, 4, 1, 3, so each gets eight rows whose observed value rises with
  // i.
  for (int i = 0; i < 40; ++i) rows.push_back(row((i * 7) % 5, i));
  MinuteSummary::sortByMinute(rows);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_LE(rows[i - 1].minute, rows[i].minute);
    if (rows[i - 1].minute == rows[i].minute) {
      EXPECT_LT(rows[i - 1].totals.observedSeconds, rows[i].totals.observedSeconds);
    }
  }
}

}  // namespace
}  // namespace tw
