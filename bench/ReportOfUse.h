#pragma once

#include "history/reading/HistoryReport.h"

namespace tw::bench {

// `days` of use through `now` in UTC: a few hours most days, pressure now and then, some swap
// traffic, a day off every week; days older than 31 are summarised, as the store keeps them.
HistoryReport reportOfUse(int days, Date now);

}  // namespace tw::bench
