#pragma once

#include <QTimeZone>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "history/values/HistoryRange.h"
#include "platform/Date.h"
#include "sampling/ReportDates.h"

class QAbstractButton;
class QVariantAnimation;

namespace tw {

class DateField;
class TextView;
class ViewContext;

// The report's period chooser: the four presets and Custom as segments, and
// while the period is custom a From and a Through date picker. Its only output
// is `setRange`; the page decides whether an equal period loads anything.
class HistoryRangeControl final : public QWidget {
  Q_OBJECT

 public:
  using SetRange = std::function<void(const HistoryRange &)>;
  using Now = std::function<Date()>;

  // What the two pickers may offer: earliest <= from <= through <= latest,
  // whatever the states hold.
  struct Bounds {
    Date earliest;
    Date latest;
    Date from;
    Date through;

    friend bool operator==(const Bounds &, const Bounds &) = default;
  };
  static Bounds customBounds(Date now, const QTimeZone &calendar, Date from, Date through);
  // Custom chosen over `preset` keeps the days the preset shows at `now`.
  static HistoryRange::Custom customOf(const HistoryRange &preset, Date now, const QTimeZone &calendar);

  HistoryRangeControl(SetRange setRange, Now now, const ViewContext *context, QWidget *parent = nullptr);

  // The page's period and the calendar and language of its report (the
  // system's before the first report); the date fields write dates as the page
  // does.
  void setRange(const HistoryRange &range, const Format::ReportDates &dates);

  // A preset, or Custom without one.
  void choose(const std::optional<HistoryRange> &preset);

  static constexpr int segmentCount = 5;
  // A change of the selected segment, and the date row opening or closing,
  // ease out over this, at once under reduced motion.
  static constexpr int selectionMilliseconds = 180;
  bool isAnimating() const;
  QAbstractButton *segment(int index) const { return segments_.at(static_cast<std::size_t>(index)); }
  QWidget *segmentRow() const { return segmentRow_; }
  QWidget *dateRow() const { return dateRow_; }
  DateField *fromPicker() const { return fromPicker_; }
  DateField *throughPicker() const { return throughPicker_; }
  // What the date fields say of a date typed, under them.
  TextView *noteLine() const { return noteLine_; }
  Date from() const { return from_; }
  Date through() const { return through_; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void sync();
  void pick(const DateField *picker, Date &state);
  void commitCustomRange();
  void showChange(int selected, bool dates);
  void settleDateRow();

  SetRange setRange_;
  Now now_;
  const ViewContext *context_;
  HistoryRange range_;
  QTimeZone calendar_;
  bool initialized_ = false;
  Date from_;
  Date through_;
  QWidget *segmentRow_;
  std::array<QAbstractButton *, segmentCount> segments_{};
  QWidget *dateRow_;
  DateField *fromPicker_;
  DateField *throughPicker_;
  TextView *noteLine_;
  QVariantAnimation *selectionMove_;
  int shownSelection_ = -1;
  bool shownDates_ = false;
};

}  // namespace tw
