#include "analysis/HistoryInspectionModel.h"

#include <algorithm>
#include <utility>

namespace tw {

namespace {

// Stores an equal value silently; notifies only on change.
template <class Value, class Signal>
void assign(HistoryInspectionModel* model, Value& field, Value value, Signal signal) {
  if (field == value) return;
  field = std::move(value);
  emit(model->*signal)();
}

}  // namespace

HistoryInspectionModel::HistoryInspectionModel(HistoryInspectionSource source, Epoch epoch, QObject* parent)
    : QObject(parent), source_(std::move(source)), epoch_(std::move(epoch)) {}

void HistoryInspectionModel::reset() {
  ++dayToken_;
  ++intervalToken_;
  setDay(std::nullopt);
  setInterval(std::nullopt);
  setSelection(std::nullopt);
  setDayError(std::nullopt);
  setIntervalError(std::nullopt);
  setLoadingDay(false);
  setLoadingInterval(false);
}

void HistoryInspectionModel::loadDay(const DateInterval& day) {
  reset();
  const std::int64_t token = ++dayToken_;
  const std::int64_t generation = epoch_();
  setLoadingDay(true);
  source_.day(day, this, [this, token, generation](InspectedDayResult result) {
    // A newer request owns the loading flag; after a Delete History it stays on until the next one.
    if (dayToken_ != token || epoch_() != generation) return;
    setLoadingDay(false);
    // A read that failed is its error alone: what it still gave (the rows not yet written) is no
    // whole day, and drawn beside the error it would say the day has no minutes.
    setDay(result.error ? std::nullopt : std::move(result.day));
    setDayError(std::move(result.error));
  });
}

void HistoryInspectionModel::select(std::int64_t first, std::int64_t end) {
  if (!day_) return;
  const InspectedDay selectedDay = *day_;
  const std::int64_t token = ++intervalToken_;
  setInterval(std::nullopt);

  // The running minute lies at selectableEnd or later, so it is never selected.
  const std::int64_t lo = std::max(first, selectedDay.firstMinute);
  const std::int64_t hi = std::min(end, selectedDay.selectableEnd);
  if (!selectedDay.hasMinuteDetail || lo >= hi) {
    setSelection(std::nullopt);
    setLoadingInterval(false);
    return;
  }

  const std::int64_t generation = epoch_();
  setSelection(MinuteRange{lo, hi});
  setLoadingInterval(true);
  source_.interval(lo, hi, this, [this, token, generation, selectedDay](InspectedIntervalResult result) {
    if (intervalToken_ != token || epoch_() != generation || day_ != selectedDay) return;
    setLoadingInterval(false);
    setInterval(result.error ? std::nullopt : std::move(result.interval));
    setIntervalError(std::move(result.error));
  });
}

void HistoryInspectionModel::setDay(std::optional<InspectedDay> day) {
  assign(this, day_, std::move(day), &HistoryInspectionModel::dayChanged);
}

void HistoryInspectionModel::setInterval(std::optional<InspectedInterval> interval) {
  assign(this, interval_, std::move(interval), &HistoryInspectionModel::intervalChanged);
}

void HistoryInspectionModel::setLoadingDay(bool loading) {
  assign(this, loadingDay_, loading, &HistoryInspectionModel::loadingDayChanged);
}

void HistoryInspectionModel::setLoadingInterval(bool loading) {
  assign(this, loadingInterval_, loading, &HistoryInspectionModel::loadingIntervalChanged);
}

void HistoryInspectionModel::setDayError(std::optional<HistoryStoreError> error) {
  assign(this, dayError_, std::move(error), &HistoryInspectionModel::dayErrorChanged);
}

void HistoryInspectionModel::setIntervalError(std::optional<HistoryStoreError> error) {
  assign(this, intervalError_, std::move(error), &HistoryInspectionModel::intervalErrorChanged);
}

void HistoryInspectionModel::setSelection(std::optional<MinuteRange> selection) {
  assign(this, selection_, std::move(selection), &HistoryInspectionModel::selectionChanged);
}

}  // namespace tw
