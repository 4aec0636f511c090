#pragma once

#include <QTimeZone>
#include <vector>

#include "sampling/ReportDates.h"
#include "ui/advisor/ReportRecorder.h"

namespace tw::test {

// A report of `days` UTC days ending on the day of `through`, each given `observed` seconds of
// normal pressure (and of CPU readings); the last day is today, still running.
HistoryReport makeReport(int days, Date through, double observedPerDay,
                         const HistoryRange& range = HistoryRange::last(30));

// A month of use through `now`: working hours most days, some memory pressure midweek, swap
// traffic, CPU and GPU load, warm afternoons, nothing on two days.
HistoryReport monthOfUse(Date now);
// Dates in UTC and US English.
Format::ReportDates utcDates();

// A recorder whose loads wait until the test finishes them. Like the real one it publishes a
// load's report only while its period and generation are unchanged.
class FakeReportRecorder final : public ReportRecorder {
 public:
  struct Load {
    HistoryRange range;
    std::int64_t generation;
    Done done;
  };

  explicit FakeReportRecorder(Date through) : through_(through) {}

  const std::optional<HistoryReport>& report() const override { return report_; }
  bool isLoadingReport() const override { return loading_; }
  void setIsLoadingReport(bool loading) override {
    if (loading_ == loading) return;
    loading_ = loading;
    emit changed();
  }
  const HistoryRange& range() const override { return range_; }
  void setRange(const HistoryRange& range) override {
    ++rangeWrites;
    if (range_ == range) return;
    range_ = range;
    emit changed();
  }
  std::optional<Date> resumesAfter() const override { return std::nullopt; }
  std::optional<QString> errorMessage() const override { return std::nullopt; }
  std::int64_t generation() const override { return generation_; }
  HistoryInspectionSource inspectionSource() override {
    HistoryInspectionSource source;
    source.day = [this](const DateInterval& day, QObject*, HistoryInspectionSource::DayDone) {
      inspectedDays.push_back(day);
    };
    source.interval = [](std::int64_t, std::int64_t, QObject*, HistoryInspectionSource::IntervalDone) {};
    return source;
  }
  bool recordHistory() const override { return record_; }
  void setRecordHistory(bool record) override {
    ++recordWrites;
    if (record_ == record) return;
    record_ = record;
    emit changed();
  }
  bool includeAppUsage() const override { return include_; }
  void setIncludeAppUsage(bool include) override {
    if (include_ == include) return;
    include_ = include;
    emit changed();
  }
  TemperatureUnit temperatureUnit() const override { return TemperatureUnit::celsius; }
  void loadReport(Done done) override {
    ++storeTouches;
    pending.push_back({range_, generation_, std::move(done)});
  }
  void deleteHistory() override {
    ++storeTouches;
    ++deletes;
    ++generation_;
    loadReport({});
  }

  // Ends the oldest (or the given) running load.
  void finishLoad(std::size_t index = 0) {
    Load load = std::move(pending.at(index));
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(index));
    if (load.range == range_ && load.generation == generation_) {
      const int days = std::get<HistoryRange::Last>(load.range.period).days;
      HistoryReport next = makeReport(days, through_, observedPerDay, load.range);
      if (report_ != next) {
        report_ = std::move(next);
        emit changed();
      }
    }
    if (load.done) load.done();
  }

  std::vector<Load> pending;
  std::vector<DateInterval> inspectedDays;
  int storeTouches = 0;
  int deletes = 0;
  int rangeWrites = 0;
  int recordWrites = 0;
  double observedPerDay = 3600;
  std::optional<HistoryReport> report_;

 private:
  Date through_;
  bool loading_ = false;
  HistoryRange range_ = HistoryRange::last(30);
  std::int64_t generation_ = 0;
  bool record_ = true;
  bool include_ = false;
};

}  // namespace tw::test
