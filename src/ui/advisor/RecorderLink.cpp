/*
 * Adapts a history recorder and its settings to the ReportRecorder interface. The constructor
 * leads the signals of both into the single changed(), which says that something changed but not
 * what, so a listener has to read the getters again. The methods forward directly and cache
 * nothing, so a getter gives the recorder's state at the time of the call.
 */
#include "ui/advisor/RecorderLink.h"

#include "history/recording/HistoryRecorder.h"
#include "settings/Settings.h"

namespace tw {

RecorderLink::RecorderLink(HistoryRecorder& recorder, QObject* parent) : ReportRecorder(parent), recorder_(recorder) {
  // The loop works because these signals share one member pointer type; a signal with other
  // parameters needs a connect of its own.
  for (auto signal :
       {&HistoryRecorder::reportChanged, &HistoryRecorder::isLoadingReportChanged, &HistoryRecorder::rangeChanged,
        &HistoryRecorder::resumesAfterChanged, &HistoryRecorder::errorChanged}) {
    connect(&recorder_, signal, this, &ReportRecorder::changed);
  }
  Settings& settings = recorder_.settings();
  for (auto signal :
       {&Settings::recordHistoryChanged, &Settings::includeAppUsageChanged, &Settings::temperatureUnitChanged}) {
    connect(&settings, signal, this, &ReportRecorder::changed);
  }
}

const std::optional<HistoryReport>& RecorderLink::report() const { return recorder_.report(); }
bool RecorderLink::isLoadingReport() const { return recorder_.isLoadingReport(); }
void RecorderLink::setIsLoadingReport(bool loading) { recorder_.setIsLoadingReport(loading); }
const HistoryRange& RecorderLink::range() const { return recorder_.range(); }
void RecorderLink::setRange(const HistoryRange& range) { recorder_.setRange(range); }
std::optional<Date> RecorderLink::resumesAfter() const { return recorder_.resumesAfter(); }

std::optional<QString> RecorderLink::errorMessage() const {
  const std::optional<HistoryStoreError> error = recorder_.error();
  // No error gives an empty optional rather than an empty string, so a caller can tell the two
  // apart.
  if (!error) return std::nullopt;
  return error->message();
}

std::int64_t RecorderLink::generation() const { return recorder_.generation(); }
HistoryInspectionSource RecorderLink::inspectionSource() { return recorder_.inspectionSource(); }
// The recording and app usage switches are read from the settings but written through the
// recorder, not into the settings directly.
bool RecorderLink::recordHistory() const { return recorder_.settings().recordHistory(); }
void RecorderLink::setRecordHistory(bool record) { recorder_.setRecordHistory(record); }
bool RecorderLink::includeAppUsage() const { return recorder_.settings().includeAppUsage(); }
FrontTelling RecorderLink::desktopFront() const { return recorder_.desktopFront(); }
void RecorderLink::setIncludeAppUsage(bool include) { recorder_.setIncludeAppUsage(include); }
TemperatureUnit RecorderLink::temperatureUnit() const { return recorder_.settings().temperatureUnit(); }
void RecorderLink::loadReport(Done done) { recorder_.loadReport(std::move(done)); }
void RecorderLink::deleteHistory() { recorder_.deleteHistory(); }

}  // namespace tw
