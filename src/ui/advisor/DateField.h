#pragma once

#include <QDateEdit>

namespace tw {

// A date field of the period control, its dates kept within an allowed range. An arrow step moves the
// date by the unit of the part it is in (Dec 31 → Jan 1 on the day, Dec → Jan of the next year on the
// month), held at the range's ends rather than refused. A date is typed part by part, so one typed
// within the range may pass outside it on the way (its month typed before its year): the field takes
// any date, picks only those within the range, and holds one left outside at the range's end when the
// typing ends. A whole date is typed as it is written, separators included. A month's abbreviation is taken typed
// without its full stop ("Dez" for "Dez.", "sept" for "sept."), as one that has none is ("Dec"): the field would
// otherwise wait for the stop and drop the month at the next key. F4, Alt+Down and Alt+Up open its calendar, which
// offers the range's days, as a date field's do on the desktop; the calendar is heard by its field's name and the month
// it shows, each day by its whole date.
class DateField final : public QDateEdit {
  Q_OBJECT

 public:
  explicit DateField(QWidget* parent = nullptr);

  void setAllowedRange(QDate earliest, QDate latest);
  QDate allowedEarliest() const { return earliest_; }
  QDate allowedLatest() const { return latest_; }

  QValidator::State validate(QString& text, int& position) const override;
  void stepBy(int steps) override;

  // Opens the calendar under the field, as a click on its arrow does.
  void openCalendar();

 signals:
  // A date within the allowed range, as the user picks it.
  void datePicked(QDate date);

 protected:
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QDate held(QDate date) const;
  // The calendar, while it shows, offers the allowed days: Qt gives it the field's own range each time it
  // shows a date.
  void limitCalendar();

  QDate earliest_;
  QDate latest_;
  // The last key moved the field on to its next part.
  bool movedOn_ = false;
};

}  // namespace tw
