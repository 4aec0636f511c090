#pragma once

#include <QSpinBox>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "sampling/ReportDates.h"
#include "ui/advisor/FieldNote.h"

namespace tw {

// A picker of one whole minute of an inspected day, stepping by minutes within the day's selectable
// range. A bound at the next day's midnight shows with its date, so the day's end reads as such. A
// time is typed as one is written: in the 12- or 24-hour form, with or without the day period, its
// separator left out ("1030"); typed over a selection, or from the field's start, it replaces the time
// shown. A whole time is taken as it is typed; when the typing ends (Return, leaving the field) one
// outside the selectable minutes is held at the nearest of them and said so (`note`), and any other
// text is refused: Return marks the field and says why until the text is mended, dropped or left;
// leaving brings back the last minute taken. Escape drops what was typed; only with nothing to drop
// does it go on to the sheet.
class MinutePicker final : public QSpinBox {
  Q_OBJECT

 public:
  explicit MinutePicker(Format::ReportDates dates, QWidget* parent = nullptr);

  // The selectable minutes [first, last], both included.
  void setRange(std::int64_t first, std::int64_t last);
  std::int64_t minute() const { return first_ + value(); }
  void setMinute(std::int64_t minute);

  // What the field did with a time typed, while it stands.
  FieldNote& note() const { return *note_; }

  // The minute of the day (0 to 1439) a typed time names in `locale`: hours and minutes, with or
  // without their separator, seconds only when zero, the locale's or the English day period
  // optional; none for anything else.
  static std::optional<int> typedMinuteOfDay(const QString& text, const QLocale& locale);

  QString textFromValue(int value) const override;
  int valueFromText(const QString& text) const override;
  QValidator::State validate(QString& text, int& position) const override;
  void stepBy(int steps) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The value a typed text names, if it is selectable.
  std::optional<int> valueOf(const QString& text) const;
  // The selectable value nearest a minute of the day the range does not hold, and whether it lies past it.
  std::optional<std::pair<int, bool>> nearestTo(int minuteOfDay) const;
  // Text typed and not taken.
  bool holdsTypedText() const;
  bool startsNewTime(const QKeyEvent& event) const;
  // Reads the text typed as its typing ends; false when Return is to leave a refused text to mend.
  bool endTyping(bool leaving);

  Format::ReportDates dates_;
  std::int64_t first_ = 0;
  // Each selectable minute's text and minute of its day, made when the range changes.
  QStringList texts_;
  std::vector<int> minutesOfDay_;
  FieldNote* note_;
};

}  // namespace tw
