#include "ui/advisor/DateField.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <vector>

#include "ui/advisor/AccessibleCalendar.h"

namespace tw {

namespace {

// How a display format writes a date: the order of its day, month and year, and the words it writes
// between them ("de", "年").
struct Parts {
  QString order;
  QStringList words;
};

Parts partsOf(const QString& format) {
  Parts parts;
  QString word;
  const auto endWord = [&] {
    if (!word.isEmpty()) parts.words << word;
    word.clear();
  };
  bool quoted = false;
  for (qsizetype i = 0; i < format.size();) {
    const QChar c = format[i];
    if (c == u'\'') {
      quoted = !quoted;
      ++i;
      continue;
    }
    qsizetype run = 1;
    while (!quoted && i + run < format.size() && format[i + run] == c) ++run;
    const bool pattern = !quoted && (c == u'M' || c == u'y' || c == u'd');
    // A day of three or four letters is the weekday's name.
    if (pattern && (c != u'd' || run <= 2) && !parts.order.contains(c)) parts.order += c;
    if (!pattern && c.isLetter()) {
      word += format.mid(i, run);
    } else {
      endWord();
    }
    i += run;
  }
  endWord();
  return parts;
}

// A month's name as typed: in lower case, without the full stop of an abbreviation.
QString bareName(const QLocale& locale, const QString& name) {
  QString bare = locale.toLower(name.trimmed());
  while (bare.endsWith(u'.')) bare.chop(1);
  return bare;
}

std::optional<int> monthNamed(const QLocale& locale, const QString& word) {
  const QString typed = bareName(locale, word);
  for (int month = 1; month <= 12; ++month) {
    for (const QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat}) {
      if (bareName(locale, locale.monthName(month, format)) == typed ||
          bareName(locale, locale.standaloneMonthName(month, format)) == typed)
        return month;
    }
  }
  return std::nullopt;
}

// The first month whose name, short or long, begins with the letters typed.
std::optional<int> monthBeginning(const QLocale& locale, const QString& letters) {
  const QString typed = locale.toLower(letters);
  for (int month = 1; month <= 12; ++month) {
    for (const QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat}) {
      if (bareName(locale, locale.monthName(month, format)).startsWith(typed) ||
          bareName(locale, locale.standaloneMonthName(month, format)).startsWith(typed))
        return month;
    }
  }
  return std::nullopt;
}

int numberOf(const QString& digits) {
  int value = 0;
  for (const QChar digit : digits) value = value * 10 + digit.digitValue();
  return value;
}

}  // namespace

DateField::DateField(QWidget* parent) : QDateEdit(parent), note_(new FieldNote(*this, QStringLiteral("date"))) {
  installAccessibleCalendars();
  // Qt makes the calendar when it first opens: a calendar table announces a focus whenever its day
  // moves, shown or not, and the field's dates move with every step.
  setCalendarPopup(true);
  lineEdit()->installEventFilter(this);
  connect(this, &QDateEdit::dateChanged, this, [this](QDate date) {
    note_->follow(lineEdit()->text());
    limitCalendar();
    if (!earliest_.isValid() || (date >= earliest_ && date <= latest_)) emit datePicked(date);
  });
  // Typing ends with Return or when the field loses the keyboard.
  connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
    if (!typing_ && held(date()) != date()) take(date(), lineEdit()->text());
  });
}

void DateField::showDate(QDate date) {
  if (date == this->date()) return;
  const QSignalBlocker quiet(this);
  note_->clear();
  setDate(date);
}

void DateField::setLimitingFields(QString earliest, QString latest) {
  earliestField_ = std::move(earliest);
  latestField_ = std::move(latest);
}

void DateField::setAllowedRange(QDate earliest, QDate latest) {
  latest = std::max(earliest, latest);
  // A date held at an end says where the ends were: other ends make it untrue.
  if ((earliest != earliest_ || latest != latest_) && !note_->refused()) note_->clear();
  earliest_ = earliest;
  latest_ = latest;
  limitCalendar();
}

QDate DateField::held(QDate date) const {
  if (!earliest_.isValid()) return date;
  return std::clamp(date, earliest_, latest_);
}

void DateField::limitCalendar() {
  // Asking Qt for its calendar would make one.
  auto* calendar = findChild<QCalendarWidget*>();
  if (!earliest_.isValid() || !calendar || !calendar->isVisible()) return;
  // Quietly, as Qt itself sets it: a date the range moves is no pick of the user's.
  const QSignalBlocker quiet(calendar);
  calendar->setDateRange(earliest_, latest_);
}

QValidator::State DateField::validate(QString& text, int& position) const {
  // A date typed whole is read when its typing ends.
  if (typing_) return QValidator::Intermediate;
  const QValidator::State state = QDateEdit::validate(text, position);
  if (state == QValidator::Acceptable) return state;
  for (int month = 1; month <= 12; ++month) {
    const QString name = locale().monthName(month, QLocale::ShortFormat);
    if (!name.endsWith(u'.')) continue;
    const QString bare = name.chopped(1);
    for (qsizetype at = text.indexOf(bare, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(bare, at + 1, Qt::CaseInsensitive)) {
      const qsizetype end = at + bare.size();
      // The whole word, and its stop not typed yet.
      if ((at > 0 && text[at - 1].isLetter()) || (end < text.size() && (text[end].isLetter() || text[end] == u'.')))
        continue;
      QString completed = text;
      completed.insert(end, u'.');
      int completedPosition = position >= end ? position + 1 : position;
      if (QDateEdit::validate(completed, completedPosition) != QValidator::Acceptable) continue;
      text = completed;
      position = completedPosition;
      return QValidator::Acceptable;
    }
  }
  return state;
}

// Qt mends a text it cannot read into the last date as the field loses the keyboard, before it is told: a date
// typed whole is left as typed, to be taken or refused.
void DateField::fixup(QString& text) const {
  if (!typing_) QDateEdit::fixup(text);
}

void DateField::stepBy(int steps) {
  const Section section = currentSection();
  QDate day = date();
  switch (section) {
    case DaySection: day = day.addDays(steps); break;
    case MonthSection: day = day.addMonths(steps); break;
    case YearSection: day = day.addYears(steps); break;
    default: QDateEdit::stepBy(steps); return;
  }
  setDate(held(day));
  setSelectedSection(section);
}

QAbstractSpinBox::StepEnabled DateField::stepEnabled() const {
  switch (currentSection()) {
    case DaySection:
    case MonthSection:
    case YearSection: {
      if (isReadOnly() || !earliest_.isValid()) return QDateEdit::stepEnabled();
      StepEnabled enabled = StepNone;
      if (date() < latest_) enabled |= StepUpEnabled;
      if (date() > earliest_) enabled |= StepDownEnabled;
      return enabled;
    }
    default: return QDateEdit::stepEnabled();
  }
}

void DateField::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  const bool opens = (key == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
                     ((key == Qt::Key_Down || key == Qt::Key_Up) && modifiers == Qt::AltModifier);
  if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
    // Escape drops what was typed; only with nothing to drop does it go on to the window.
    if (!holdsTypedText()) {
      event->ignore();
      return;
    }
    cancelTyping();
    event->accept();
    return;
  }
  if (typing_) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (!endTyping(false)) return;
    } else if (opens || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
      endTyping(true);
    } else {
      editLine(event);
      return;
    }
  } else if (startsTypingWhole(*event)) {
    typing_ = true;
    movedOn_ = false;
    monthTyped_.clear();
    note_->clear();
    editLine(event);
    return;
  }
  if (opens) {
    openCalendar();
    return;
  }
  if (typeMonth(*event)) return;
  // A part typed whole moves the field on to the next by itself, and so does a separator's first
  // character: the rest of the separator the user types (", " after the day) is the one already
  // passed, not a move past the next part too.
  const QString text = event->text();
  const bool separator = text.size() == 1 && text[0].isPrint() && !text[0].isLetterOrNumber();
  if (movedOn_ && separator) return;
  const Section before = currentSection();
  QDateEdit::keyPressEvent(event);
  movedOn_ = currentSection() != before;
}

bool DateField::startsTypingWhole(const QKeyEvent& event) const {
  const QLineEdit* edit = lineEdit();
  if (!edit->hasSelectedText() || edit->selectedText().size() <= sectionText(currentSection()).size()) return false;
  if (event.matches(QKeySequence::Paste)) return true;
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const QString text = event.text();
  return event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete || (!text.isEmpty() && text[0].isPrint());
}

void DateField::editLine(QKeyEvent* event) {
  // Qt's parts follow the line's text and cursor, and would read the text into the last date.
  const QSignalBlocker quiet(lineEdit());
  lineEdit()->event(event);
  // A refused text being mended is no longer the one refused.
  note_->follow(lineEdit()->text());
}

bool DateField::endTyping(bool leaving) {
  const QString text = lineEdit()->text();
  const std::optional<QDate> typed = typedDate(text);
  if (!typed && !leaving) {
    note_->refuse(text, textOf(date()));
    return false;
  }
  typing_ = false;
  if (typed) {
    take(*typed, text);
  } else {
    // Left, the field shows its last date again, unmarked; a text dropped unheard is heard going.
    if (note_->refused() != text) QApplication::beep();
    note_->clear();
    setDate(date());
  }
  return typed.has_value();
}

void DateField::take(QDate date, const QString& typed) {
  const QDate taken = held(date);
  note_->clear();
  setDate(taken);
  if (taken != date) note_->moved(typed, date > taken, textOf(taken), date > taken ? latestField_ : earliestField_);
}

QString DateField::textOf(QDate date) const { return textFromDateTime(date.startOfDay()); }

bool DateField::holdsTypedText() const { return typing_ || lineEdit()->text() != textOf(date()); }

void DateField::cancelTyping() {
  typing_ = false;
  monthTyped_.clear();
  note_->clear();
  setDate(date());
}

std::optional<QDate> DateField::typedDate(const QString& text) const {
  const Parts parts = partsOf(displayFormat());
  if (parts.order.size() != 3) return std::nullopt;
  std::optional<int> named;
  QStringList numbers;
  for (qsizetype i = 0; i < text.size();) {
    qsizetype end = i + 1;
    if (text[i].isDigit()) {
      while (end < text.size() && text[end].isDigit()) ++end;
      numbers << text.mid(i, end - i);
    } else if (text[i].isLetter()) {
      while (end < text.size() && (text[end].isLetter() || text[end].isMark())) ++end;
      const QString word = text.mid(i, end - i);
      const bool written = std::ranges::any_of(
          parts.words, [&](const QString& literal) { return literal.compare(word, Qt::CaseInsensitive) == 0; });
      if (!written) {
        const std::optional<int> month = monthNamed(locale(), word);
        if (!month || named) return std::nullopt;
        named = month;
      }
    }
    i = end;
  }
  QString order = parts.order;
  if (named) order.remove(u'M');
  if (numbers.size() != order.size()) return std::nullopt;
  int day = 0;
  int month = named.value_or(0);
  int year = 0;
  for (qsizetype i = 0; i < order.size(); ++i) {
    const QString& digits = numbers[i];
    // No part has more than four digits, and more would not fit a number.
    if (digits.size() > 4) return std::nullopt;
    const int value = numberOf(digits);
    switch (order[i].unicode()) {
      case u'd':
        if (digits.size() > 2) return std::nullopt;
        day = value;
        break;
      case u'M':
        if (digits.size() > 2) return std::nullopt;
        month = value;
        break;
      default:
        // A year of two digits is of this century, as the desktop's short dates write it.
        if (digits.size() != 2 && digits.size() != 4) return std::nullopt;
        year = digits.size() == 2 ? 2000 + value : value;
        break;
    }
  }
  const QDate date(year, month, day);
  if (!date.isValid()) return std::nullopt;
  return date;
}

bool DateField::typeMonth(const QKeyEvent& event) {
  const QString text = event.text();
  const bool plain = text.size() == 1 && text[0].isPrint() &&
                     !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  if (!plain || currentSection() != MonthSection || !displayFormat().contains(QStringLiteral("MMM"))) {
    monthTyped_.clear();
    return false;
  }
  const bool named = !monthTyped_.isEmpty() && monthTyped_[0].isLetter();
  if (!text[0].isLetter() && named) {
    // A name ends with a separator, taken as the one after the month, or with a digit of the next part.
    moveOnFromMonth();
    return !text[0].isDigit();
  }
  if (text[0].isLetter()) {
    // The letters typed so far name the month; one that fits no name begins a new one.
    QString letters = named ? monthTyped_ + text : text;
    std::optional<int> month = monthBeginning(locale(), letters);
    if (!month && letters != text) month = monthBeginning(locale(), letters = text);
    // No month: the key is refused, as a part's key that fits no date is.
    if (!month) return true;
    monthTyped_ = letters;
    setMonth(*month);
    setSelectedSection(MonthSection);
    return true;
  }
  if (!text[0].isDigit()) {
    monthTyped_.clear();
    return false;
  }
  int month = text[0].digitValue();
  if (!monthTyped_.isEmpty()) {
    month += monthTyped_[0].digitValue() * 10;
    monthTyped_.clear();
    // No month: the key is refused, as a part's key that fits no date is.
    if (month < 1 || month > 12) return true;
  } else if (month <= 1) {
    monthTyped_ = text;
    if (month == 0) return true;
  }
  setMonth(month);
  if (!monthTyped_.isEmpty()) {
    setSelectedSection(MonthSection);
    return true;
  }
  // The number is whole: on to the next part, as Qt moves on from a part written in numbers.
  moveOnFromMonth();
  return true;
}

void DateField::moveOnFromMonth() {
  monthTyped_.clear();
  for (int i = 0; i + 1 < sectionCount(); ++i) {
    if (sectionAt(i) == MonthSection) setSelectedSection(sectionAt(i + 1));
  }
  movedOn_ = true;
}

void DateField::setMonth(int month) {
  const QDate current = date();
  setDate(QDate(current.year(), month, std::min(current.day(), QDate(current.year(), month, 1).daysInMonth())));
}

void DateField::mousePressEvent(QMouseEvent* event) {
  if (typing_) endTyping(true);
  QDateEdit::mousePressEvent(event);
  limitCalendar();
}

void DateField::focusOutEvent(QFocusEvent* event) {
  if (typing_) endTyping(true);
  monthTyped_.clear();
  QDateEdit::focusOutEvent(event);
}

// Tab ends the typing as leaving does: Qt moves on to the next part with the cursor first.
bool DateField::focusNextPrevChild(bool next) {
  if (typing_) endTyping(true);
  return QDateEdit::focusNextPrevChild(next);
}

// A click into the text ends the typing first: Qt would move its parts with the cursor.
bool DateField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress && typing_) endTyping(true);
  return QDateEdit::eventFilter(watched, event);
}

void DateField::paintEvent(QPaintEvent* event) {
  QDateEdit::paintEvent(event);
  note_->paintMark();
}

// Qt opens the calendar only on a press of the field's arrow: the press is made there.
void DateField::openCalendar() {
  if (!calendarPopup() || isReadOnly()) return;
  QStyleOptionComboBox option;
  option.initFrom(this);
  option.editable = true;
  option.frame = hasFrame();
  option.subControls = QStyle::SC_All;
  const QPointF arrow =
      QRectF(style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this)).center();
  QMouseEvent press(QEvent::MouseButtonPress, arrow, mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  mousePressEvent(&press);
  if (auto* calendar = findChild<QCalendarWidget*>(); calendar && calendar->isVisible())
    calendar->setFocus(Qt::PopupFocusReason);
}

}  // namespace tw
