/*
 * Orders minute rows in place with a stable sort that compares the minute and ignores the totals.
 */
#include "history/values/MinuteSummary.h"

#include <algorithm>

namespace tw {

void MinuteSummary::sortByMinute(std::vector<MinuteSummary>& minutes) {
  std::stable_sort(minutes.begin(), minutes.end(),
                   [](const MinuteSummary& a, const MinuteSummary& b) { return a.minute < b.minute; });
}

}  // namespace tw
