#pragma once

#include <QDateEdit>
#include <optional>

namespace tw {

// A date field of the period control, its dates kept within an allowed range. An arrow step moves the
// date by the unit of the part it is in (Dec 31 → Jan 1 on the day, Dec → Jan of the next year on the
// month), held at the range's ends rather than refused. A date is typed part by part, so one typed
// within the range may pass outside it on the way (its month typed before its year): the field takes
// any date, picks only those within the range, and holds one left outside at the range's end when the
// typing ends. A whole date is typed as it is written, separators included. A month is taken as the desktop's
// date fields take one: by its name in the field's language, short or long, its abbreviation also without its
// full stop ("Dez" for "Dez.", "sept" for "sept."), or by its number ("4" is April; "1" waits for the "0" to "2"
// of October to December).
//
// Typed over a selection of more than one part (all of it after Ctrl+A), the field is a line of text until
// Return or leaving it: then a date written in the field's order, its month by name or number ("Apr 20, 2026",
// "20.04.2026"), is taken; any other text is refused, never read as another date: the field is marked and
// says what it refused, Return leaves the text to mend, and leaving the field brings back the last date it
// took. Escape brings that date back too.
//
// F4, Alt+Down and Alt+Up open its calendar, which offers the range's days, as a date field's do on the
// desktop; the calendar is heard by its field's name and the month it shows, each day by its whole date.
class DateField final : public QDateEdit {
  Q_OBJECT

 public:
  explicit DateField(QWidget* parent = nullptr);

  void setAllowedRange(QDate earliest, QDate latest);
  QDate allowedEarliest() const { return earliest_; }
  QDate allowedLatest() const { return latest_; }

  QValidator::State validate(QString& text, int& position) const override;
  void fixup(QString& text) const override;
  void stepBy(int steps) override;

  // Opens the calendar under the field, as a click on its arrow does.
  void openCalendar();

  // The text last refused, while the field is marked for it.
  const std::optional<QString>& refused() const { return refused_; }

 signals:
  // A date within the allowed range, as the user picks it.
  void datePicked(QDate date);

 protected:
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QDate held(QDate date) const;
  // The calendar, while it shows, offers the allowed days: Qt gives it the field's own range each time it
  // shows a date.
  void limitCalendar();

  // The date a text written whole stands for, in the field's language and order of parts.
  std::optional<QDate> typedDate(const QString& text) const;
  bool startsTypingWhole(const QKeyEvent& event) const;
  // Edits the line as plain text: Qt's parts would read each key into one of them.
  void editLine(QKeyEvent* event);
  // Takes the date typed whole, or refuses the text: typing goes on after a refusal unless the field is left.
  bool endTyping(bool leaving);
  // Brings back the last date taken, the text typed dropped.
  void cancelTyping();
  // A digit typed into a month written by name: its number.
  bool typeMonthDigit(const QKeyEvent& event);
  void setRefused(const std::optional<QString>& text);

  QDate earliest_;
  QDate latest_;
  // The last key moved the field on to its next part.
  bool movedOn_ = false;
  // A date is being typed whole, as plain text.
  bool typing_ = false;
  // The first digit of a month's number, while a second may follow.
  std::optional<int> monthDigit_;
  std::optional<QString> refused_;
};

}  // namespace tw
