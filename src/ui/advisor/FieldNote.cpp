/*
 * Turns what a field did with typed text into one sentence and keeps that sentence in step with
 * the field. Refusals, moved values and clearing all end in `set`, which stores the reason, puts
 * it on the field's tooltip and accessible description, asks for a repaint and signals the change.
 * The field's own painting calls `paintMark` for the ring, while the line made by `fieldNoteLine`
 * listens to the signal and gathers the reasons of several notes.
 */
#include "ui/advisor/FieldNote.h"

#include <QApplication>
#include <QPainter>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "ui/kit/KeepInView.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"

namespace tw {

FieldNote::FieldNote(QWidget& field, QString noun) : QObject(&field), field_(field), noun_(std::move(noun)) {}

// The arguments go in with a single `arg` call, so a typed "%2" is shown as typed and not replaced
// in turn.
void FieldNote::refuse(const QString& typed, const QString& kept) {
  set(QStringLiteral("\u201C%1\u201D isn't a %2; %3 keeps %4.").arg(typed, noun_, fieldName(), kept), typed, typed);
}

// The note is about `took`, not `typed`, because the field shows the value taken while the note
// stands.
void FieldNote::moved(const QString& typed, bool pastLatest, const QString& took, const QString& limit) {
  if (!limit.isEmpty()) {
    const QString side = pastLatest ? QStringLiteral("after") : QStringLiteral("before");
    set(QStringLiteral("\u201C%1\u201D is %2 %3, and %4 can't be %2 %3; %4 took %5.")
            .arg(typed, side, limit, fieldName(), took),
        took, std::nullopt);
    return;
  }
  const QString where = pastLatest ? QStringLiteral("is past the latest") : QStringLiteral("is before the earliest");
  set(QStringLiteral("\u201C%1\u201D %2 %3 allowed; %4 took %5.").arg(typed, where, noun_, fieldName(), took), took,
      std::nullopt);
}

void FieldNote::clear() { set(QString(), QString(), std::nullopt); }

// With no note standing `about_` is empty, and the clearing that other text leads to changes
// nothing and signals nothing.
void FieldNote::follow(const QString& text) {
  if (text != about_) clear();
}

QString FieldNote::fieldName() const {
  const QString name = field_.accessibleName();
  return name.isEmpty() ? QStringLiteral("the field") : name;
}

void FieldNote::set(const QString& reason, const QString& about, const std::optional<QString>& refused) {
  about_ = about;
  // The same sentence again, or a clear with nothing noted, ends here without a beep, repaint or
  // signal.
  if (reason == reason_) return;
  // Heard once for each new note, as a key the field refuses is.
  if (!reason.isEmpty()) QApplication::beep();
  // Stored before the signal, because the note line reads `reason()` back while handling it.
  reason_ = reason;
  refused_ = refused;
  field_.setToolTip(reason_);
  field_.setAccessibleDescription(reason_);
  field_.update();
  emit changed();
}

void FieldNote::paintMark() const {
  if (reason_.isEmpty()) return;
  QPainter painter(&field_);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Style::color(Style::NamedColor::red).resolve(Style::isDarkAppearance(field_.palette())), 2));
  painter.setBrush(Qt::NoBrush);
  // The pen is 2 wide and centred on its path, so an inset of 1 keeps the whole stroke inside the
  // field.
  painter.drawRoundedRect(QRectF(field_.rect()).adjusted(1, 1, -1, -1), 4, 4);
}

TextView* fieldNoteLine(std::initializer_list<const FieldNote*> notes, QWidget* parent) {
  auto* line = new TextView(QString(), Style::TextStyle::callout, parent);
  line->setWrapping(true);
  line->setTone(TextTone::of(Style::NamedColor::red));
  line->setSymbol(QStringLiteral("exclamationmark.circle.fill"));
  line->hide();
  const std::vector<const FieldNote*> shown(notes);
  for (const FieldNote* changed : shown) {
    // `line` is the connection's context, so the connection ends with it. Each change rebuilds the
    // text from all the notes: when one clears while another stands, the line stays with the
    // remaining reason and the view is left alone.
    QObject::connect(changed, &FieldNote::changed, line, [line, shown, changed] {
      QStringList reasons;
      for (const FieldNote* note : shown) {
        if (!note->reason().isEmpty()) reasons << note->reason();
      }
      line->setText(reasons.join(u' '));
      line->setVisible(!reasons.isEmpty());
      // A field low in its view, or half scrolled away, would leave its note out of sight.
      if (!changed->reason().isEmpty()) {
        KeepInView::startSpan(changed->field(), *line);
      } else if (reasons.isEmpty()) {
        KeepInView::stop(*line);
      }
    });
  }
  return line;
}

}  // namespace tw
