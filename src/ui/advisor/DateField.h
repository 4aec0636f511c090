#pragma once

#include <QDateEdit>
#include <optional>

#include "ui/advisor/FieldNote.h"

namespace tw {

// A date field of the period control, its dates kept within an allowed range. An arrow step moves the
// date by the unit of the part it is in (Dec 31 → Jan 1 on the day, Dec → Jan of the next year on the
// month), held at the range's ends rather than refused. A date is typed part by part, so one typed
// within the range may pass outside it on the way (its month typed before its year): the field takes
// any date, picks only those within the range, and holds one left outside at the range's end when the
// typing ends, and says so (`note`). A whole date is typed as it is written, separators included. A month is
// taken as the desktop's date fields take one, wherever the cursor stands in it: by its name in the field's
// language, short or long, its abbreviation also without its full stop ("Dez" for "Dez."), the first month whose
// name begins with the letters typed ("Mär" is März, "Au" August), or by its number ("4" is April; "1" waits for
// the "0" to "2" of October to December). A separator or a digit after a name goes on to the next part.
//
// Typed over a selection of more than one part (all of it after Ctrl+A), the field is a line of text until
// Return or leaving it: then a date written in the field's order, its month by name or number ("Apr 20, 2026",
// "20.04.2026"), is taken; any other text is refused, never read as another date. Return refuses it: the field
// is marked and says why until the text is mended, dropped or left. Leaving the field, or Escape, brings back
// the last date it took; Escape with nothing typed to drop goes on to the window.
//
// F4, Alt+Down and Alt+Up open its calendar, which offers the range's days, as a date field's do on the
// desktop; the calendar is heard by its field's name and the month it shows, each day by its whole date.
class DateField final : public QDateEdit {
  Q_OBJECT

 public:
  explicit DateField(QWidget* parent = nullptr);

  void setAllowedRange(QDate earliest, QDate latest);
  // The names of the fields whose dates the allowed range's ends are, where they are another field's: a date held
  // there is said to be held by that field.
  void setLimitingFields(QString earliest, QString latest);
  // A date the page shows, set quietly as no pick of the user's; a note on another date goes.
  void showDate(QDate date);
  QDate allowedEarliest() const { return earliest_; }
  QDate allowedLatest() const { return latest_; }

  QValidator::State validate(QString& text, int& position) const override;
  void fixup(QString& text) const override;
  void stepBy(int steps) override;

  // Opens the calendar under the field, as a click on its arrow does.
  void openCalendar();

  // What the field did with a date typed, while it stands.
  FieldNote& note() const { return *note_; }
  // The text refused, while the field is marked for it.
  const std::optional<QString>& refused() const { return note_->refused(); }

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
  // A date typed, `typed` as it read: taken, or held at the range's nearest end and said so.
  void take(QDate date, const QString& typed);
  // A date as the field writes it.
  QString textOf(QDate date) const;
  // Text typed and not taken: a date typed whole, or a part Qt has not read yet.
  bool holdsTypedText() const;
  // Brings back the last date taken, the text typed dropped.
  void cancelTyping();
  // A key typed into a month written by name: a digit of its number or a letter of its name.
  bool typeMonth(const QKeyEvent& event);
  void setMonth(int month);
  void moveOnFromMonth();

  QDate earliest_;
  QDate latest_;
  QString earliestField_;
  QString latestField_;
  // The last key moved the field on to its next part.
  bool movedOn_ = false;
  // A date is being typed whole, as plain text.
  bool typing_ = false;
  // What was typed into a month written by name: the first digit of its number, while a second may follow,
  // or the letters of its name.
  QString monthTyped_;
  FieldNote* note_;
};

}  // namespace tw
