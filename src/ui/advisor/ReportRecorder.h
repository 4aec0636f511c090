#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "history/reading/HistoryInspection.h"
#include "history/reading/HistoryReport.h"
#include "history/values/HistoryRange.h"
#include "platform/Date.h"
#include "platform/PresenceSource.h"
#include "sampling/TemperatureUnit.h"

namespace tw {

// What the Usage Advisor reads of the history recorder and the settings, and the operations it
// hands the user's choices to. The program's one lives as long as the recorder, longer than any
// window, so a load's continuation can still clear the loading flag after its window closed.
class ReportRecorder : public QObject {
  Q_OBJECT

 public:
  using Done = std::function<void()>;

  using QObject::QObject;
  ~ReportRecorder() override = default;

  virtual const std::optional<HistoryReport>& report() const = 0;
  virtual bool isLoadingReport() const = 0;
  virtual void setIsLoadingReport(bool loading) = 0;
  virtual const HistoryRange& range() const = 0;
  virtual void setRange(const HistoryRange& range) = 0;
  virtual std::optional<Date> resumesAfter() const = 0;
  // The shown error's sentence; none without an error.
  virtual std::optional<QString> errorMessage() const = 0;
  virtual std::int64_t generation() const = 0;
  virtual HistoryInspectionSource inspectionSource() = 0;

  // "Record Usage History" and "Include app usage", read back from the settings.
  virtual bool recordHistory() const = 0;
  virtual void setRecordHistory(bool record) = 0;
  virtual bool includeAppUsage() const = 0;
  virtual void setIncludeAppUsage(bool include) = 0;
  virtual TemperatureUnit temperatureUnit() const = 0;
  // Whether the desktop tells apps which one is in front.
  virtual FrontTelling desktopFront() const { return FrontTelling::told; }

  // `done` runs once the load ended, whether its report was published or dropped.
  virtual void loadReport(Done done) = 0;
  virtual void deleteHistory() = 0;

 signals:
  // Any value above changed.
  void changed();
};

}  // namespace tw
