#pragma once

#include <QString>
#include <QUuid>
#include <optional>

#include "analysis/ReportHardware.h"
#include "history/reading/HistoryReport.h"
#include "platform/Date.h"

namespace tw {

// What Share Report hands the share sheet: the report shown and the settings at
// the click. Every click is a new request with its own id.
struct ReportShareRequest {
  QUuid id;
  HistoryReport report;
  std::optional<ReportHardware> hardware;
  Date generatedAt;
  bool recording = false;
  std::optional<DateInterval> appInterval;
  QString appScope;
  bool appIncluded = false;
};

}  // namespace tw
