#pragma once

#include "analysis/HistoryReport.h"

namespace tw::test {

// The last 30 days of advisor-month.json, played once per test program through the real recorder
// and store in Berlin and loaded as the window loads it; `through` is the moment of the load.
const HistoryReport& playedMonthReport();

}  // namespace tw::test
