/*
 * Lets code written against ReportRecorder work on a live HistoryRecorder. The overrides pass
 * calls on to the recorder or to the settings reached through it, and no report or setting is
 * stored in the object.
 */
#pragma once

#include "ui/advisor/ReportRecorder.h"

namespace tw {

// Enough for the reference below; the full type is needed only where the calls are made.
class HistoryRecorder;

// The Usage Advisor's view of the program's history recorder and its settings.
class RecorderLink final : public ReportRecorder {
  Q_OBJECT

 public:
  explicit RecorderLink(HistoryRecorder& recorder, QObject* parent = nullptr);

  const std::optional<HistoryReport>& report() const override;
  bool isLoadingReport() const override;
  void setIsLoadingReport(bool loading) override;
  const HistoryRange& range() const override;
  void setRange(const HistoryRange& range) override;
  std::optional<Date> resumesAfter() const override;
  std::optional<QString> errorMessage() const override;
  std::int64_t generation() const override;
  HistoryInspectionSource inspectionSource() override;
  bool recordHistory() const override;
  void setRecordHistory(bool record) override;
  bool includeAppUsage() const override;
  void setIncludeAppUsage(bool include) override;
  TemperatureUnit temperatureUnit() const override;
  FrontTelling desktopFront() const override;
  void loadReport(Done done) override;
  void deleteHistory() override;

 private:
  // Not owned: it must outlive this object, as the getters read through it.
  HistoryRecorder& recorder_;
};

}  // namespace tw
