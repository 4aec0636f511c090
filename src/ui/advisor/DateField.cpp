#include "ui/advisor/DateField.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "ui/advisor/AccessibleCalendar.h"

namespace tw {

DateField::DateField(QWidget* parent) : QDateEdit(parent) {
  installAccessibleCalendars();
  // Qt makes the calendar when it first opens: a calendar table announces a focus whenever its day
  // moves, shown or not, and the field's dates move with every step.
  setCalendarPopup(true);
  connect(this, &QDateEdit::dateChanged, this, [this](QDate date) {
    limitCalendar();
    if (!earliest_.isValid() || (date >= earliest_ && date <= latest_)) emit datePicked(date);
  });
  // Typing ends with Return or when the field loses the keyboard.
  connect(this, &QAbstractSpinBox::editingFinished, this, [this] { setDate(held(date())); });
}

void DateField::setAllowedRange(QDate earliest, QDate latest) {
  earliest_ = earliest;
  latest_ = std::max(earliest, latest);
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
  const bool opens = (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier) ||
                     ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && modifiers == Qt::AltModifier);
  if (opens) {
    openCalendar();
    return;
  }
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

void DateField::mousePressEvent(QMouseEvent* event) {
  QDateEdit::mousePressEvent(event);
  limitCalendar();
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
