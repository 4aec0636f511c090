#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>

#include "history/file/HistoryStoreError.h"
#include "history/reading/HistoryInspection.h"
#include "platform/Date.h"

namespace tw {

// The busy-period inspector's state: the opened day, the selected minutes and their totals and
// apps. A read's answer is applied only while no newer request came in and the history was not
// deleted meanwhile, so a slow read never overwrites a newer answer or shows deleted history.
// Main thread only.
class HistoryInspectionModel final : public QObject {
  Q_OBJECT

 public:
  // The history generation, raised by every Delete History.
  using Epoch = std::function<std::int64_t()>;

  struct MinuteRange {
    std::int64_t first = 0;
    std::int64_t end = 0;  // excluded

    friend bool operator==(const MinuteRange&, const MinuteRange&) = default;
  };

  HistoryInspectionModel(HistoryInspectionSource source, Epoch epoch, QObject* parent = nullptr);

  // Forgets the current day and selection, then opens `day`.
  void loadDay(const DateInterval& day);
  // Selects [first, end) of the loaded day, clamped to its selectable minutes, and reads their totals.
  void select(std::int64_t first, std::int64_t end);
  // Forgets everything; reads still outstanding are dropped when they answer.
  void reset();

  const std::optional<InspectedDay>& day() const { return day_; }
  const std::optional<InspectedInterval>& interval() const { return interval_; }
  bool loadingDay() const { return loadingDay_; }
  bool loadingInterval() const { return loadingInterval_; }
  const std::optional<HistoryStoreError>& dayError() const { return dayError_; }
  const std::optional<HistoryStoreError>& intervalError() const { return intervalError_; }
  const std::optional<MinuteRange>& selection() const { return selection_; }

 signals:
  void dayChanged();
  void intervalChanged();
  void loadingDayChanged();
  void loadingIntervalChanged();
  void dayErrorChanged();
  void intervalErrorChanged();
  void selectionChanged();

 private:
  void setDay(std::optional<InspectedDay> day);
  void setInterval(std::optional<InspectedInterval> interval);
  void setLoadingDay(bool loading);
  void setLoadingInterval(bool loading);
  void setDayError(std::optional<HistoryStoreError> error);
  void setIntervalError(std::optional<HistoryStoreError> error);
  void setSelection(std::optional<MinuteRange> selection);

  std::optional<InspectedDay> day_;
  std::optional<InspectedInterval> interval_;
  bool loadingDay_ = false;
  bool loadingInterval_ = false;
  std::optional<HistoryStoreError> dayError_;
  std::optional<HistoryStoreError> intervalError_;
  std::optional<MinuteRange> selection_;
  HistoryInspectionSource source_;
  Epoch epoch_;
  std::int64_t dayToken_ = 0;
  std::int64_t intervalToken_ = 0;
};

}  // namespace tw
