#include "ui/advisor/MinutePicker.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

#include "ui/kit/FocusedWheel.h"

namespace tw {
namespace {

constexpr double kMinute = 60;

bool isPeriod(const QString& typed, const QString& period, const QString& english) {
  const auto same = [&](const QString& word) {
    return !word.isEmpty() && (typed.compare(word, Qt::CaseInsensitive) == 0 ||
                               typed.compare(QString(word).remove(u'.'), Qt::CaseInsensitive) == 0);
  };
  return same(period) || same(english);
}

}  // namespace

MinutePicker::MinutePicker(Format::ReportDates dates, QWidget* parent)
    : QSpinBox(parent), dates_(std::move(dates)), note_(new FieldNote(*this, QStringLiteral("time"))) {
  setRange(0, 0);
  setAccelerated(true);
  // A typed time is taken when it is ended (Return, or the field left), so Escape can still drop it.
  setKeyboardTracking(false);
  takeWheelOnlyWithFocus(*this);
  // A note stands for the text and the minute it was made for: another minute, or the text edited, ends it.
  connect(this, &QSpinBox::valueChanged, note_, [this] { note_->follow(lineEdit()->text()); });
  connect(lineEdit(), &QLineEdit::textEdited, note_, &FieldNote::clear);
}

void MinutePicker::setRange(std::int64_t first, std::int64_t last) {
  const std::int64_t current = minute();
  first_ = first;
  const std::int64_t span = std::clamp<std::int64_t>(last - first, 0, std::numeric_limits<int>::max());
  texts_.clear();
  minutesOfDay_.clear();
  const QDate firstDay = QDateTime::fromSecsSinceEpoch(first_ * std::int64_t(kMinute), dates_.timeZone).date();
  for (std::int64_t value = 0; value <= span; ++value) {
    const Date start{double(first_ + value) * kMinute};
    const QDateTime local = QDateTime::fromSecsSinceEpoch(std::int64_t(start.secondsSince1970), dates_.timeZone);
    // The end of a finished day is the next day's midnight, not the same day's 00:00.
    const bool sameDay = local.date() == firstDay;
    texts_ << (sameDay ? dates_.time(start) : dates_.dayAndTime(start));
    minutesOfDay_.push_back(sameDay ? local.time().hour() * 60 + local.time().minute() : -1);
  }
  QSpinBox::setRange(0, int(span));
  setMinute(current);
}

void MinutePicker::setMinute(std::int64_t minute) {
  setValue(int(std::clamp<std::int64_t>(minute - first_, minimum(), maximum())));
}

std::optional<int> MinutePicker::typedMinuteOfDay(const QString& text, const QLocale& locale) {
  static const QRegularExpression form(
      QStringLiteral(R"(^\s*(\d{1,2})(?:\s*[:.h]\s*)?(\d{2})(?:\s*[:.]\s*(\d{2}))?\s*([^\d\s:.][^\d]*?)?\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = form.match(text);
  if (!match.hasMatch()) return std::nullopt;
  int hour = match.captured(1).toInt();
  const int minute = match.captured(2).toInt();
  if (minute > 59 || (!match.captured(3).isEmpty() && match.captured(3).toInt() != 0)) return std::nullopt;
  const QString period = match.captured(4).trimmed();
  if (period.isEmpty()) return hour <= 23 ? std::optional<int>(hour * 60 + minute) : std::nullopt;
  const bool am = isPeriod(period, locale.amText(), QStringLiteral("AM"));
  const bool pm = isPeriod(period, locale.pmText(), QStringLiteral("PM"));
  if ((!am && !pm) || hour < 1 || hour > 12) return std::nullopt;
  hour %= 12;
  return (pm ? hour + 12 : hour) * 60 + minute;
}

std::optional<int> MinutePicker::valueOf(const QString& text) const {
  const QString wanted = text.trimmed();
  const auto shown = std::find_if(texts_.begin(), texts_.end(), [&](const QString& candidate) {
    return candidate.compare(wanted, Qt::CaseInsensitive) == 0;
  });
  if (shown != texts_.end()) return int(shown - texts_.begin());
  const std::optional<int> typed = typedMinuteOfDay(wanted, dates_.locale);
  if (!typed) return std::nullopt;
  const auto found = std::find(minutesOfDay_.begin(), minutesOfDay_.end(), *typed);
  if (found == minutesOfDay_.end()) return std::nullopt;
  return int(found - minutesOfDay_.begin());
}

std::optional<std::pair<int, bool>> MinutePicker::nearestTo(int minuteOfDay) const {
  std::optional<std::size_t> earliest;
  std::optional<std::size_t> latest;
  for (std::size_t i = 0; i < minutesOfDay_.size(); ++i) {
    if (minutesOfDay_[i] < 0) continue;
    if (!earliest || minutesOfDay_[i] < minutesOfDay_[*earliest]) earliest = i;
    if (!latest || minutesOfDay_[i] > minutesOfDay_[*latest]) latest = i;
  }
  if (!earliest) return std::nullopt;
  if (minuteOfDay < minutesOfDay_[*earliest]) return std::pair{int(*earliest), false};
  // Past the day's last selectable minute: the last there is, the day's end included.
  if (minuteOfDay > minutesOfDay_[*latest]) return std::pair{maximum(), true};
  return std::nullopt;
}

QString MinutePicker::textFromValue(int value) const {
  return value >= 0 && value < texts_.size() ? texts_[value] : QString();
}

int MinutePicker::valueFromText(const QString& text) const { return valueOf(text).value_or(value()); }

QValidator::State MinutePicker::validate(QString& text, int&) const {
  // Digits that one more would make another time ("103" on the way to "1030") wait for it.
  const QString typed = text.trimmed();
  const bool growing = typed.size() < 4 &&
                       std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); }) &&
                       typedMinuteOfDay(typed + u'0', dates_.locale);
  return !growing && valueOf(text) ? QValidator::Acceptable : QValidator::Intermediate;
}

void MinutePicker::stepBy(int steps) {
  note_->clear();
  QSpinBox::stepBy(steps);
}

bool MinutePicker::holdsTypedText() const { return lineEdit()->text() != textFromValue(value()); }

// A key typed at the start of the time shown begins a new one, as a time field's parts take typed
// digits over what they show.
bool MinutePicker::startsNewTime(const QKeyEvent& event) const {
  const QString text = event.text();
  if (text.isEmpty() || !text[0].isPrint() ||
      (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
    return false;
  return !lineEdit()->hasSelectedText() && lineEdit()->cursorPosition() == 0 && !holdsTypedText();
}

bool MinutePicker::endTyping(bool leaving) {
  if (!holdsTypedText()) return true;
  const QString text = lineEdit()->text().trimmed();
  if (const std::optional<int> found = valueOf(text)) {
    setValue(*found);
    return true;
  }
  const std::optional<int> typed = typedMinuteOfDay(text, dates_.locale);
  if (const auto nearest = typed ? nearestTo(*typed) : std::nullopt) {
    // Set even when it is the minute shown, so the text becomes that minute's.
    setValue(nearest->first);
    note_->moved(text, nearest->second, textFromValue(value()));
    return true;
  }
  if (!leaving) {
    note_->refuse(text, textFromValue(value()));
    return false;
  }
  // Left, the field shows its last minute again, unmarked; a text dropped unheard is heard going.
  if (note_->refused() != text) QApplication::beep();
  note_->clear();
  setValue(value());
  return true;
}

void MinutePicker::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const int key = event->key();
  if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
    if (!holdsTypedText()) {
      event->ignore();
      return;
    }
    note_->clear();
    setValue(value());
    selectAll();
    event->accept();
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (!endTyping(false)) {
      event->accept();
      return;
    }
  } else if (startsNewTime(*event)) {
    lineEdit()->selectAll();
  }
  QSpinBox::keyPressEvent(event);
}

void MinutePicker::focusOutEvent(QFocusEvent* event) {
  endTyping(true);
  QSpinBox::focusOutEvent(event);
}

void MinutePicker::paintEvent(QPaintEvent* event) {
  QSpinBox::paintEvent(event);
  note_->paintMark();
}

}  // namespace tw
