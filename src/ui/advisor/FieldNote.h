#pragma once

#include <QObject>
#include <QString>
#include <initializer_list>
#include <optional>

class QWidget;

namespace tw {

class TextView;

// What a typed field did with a text typed into it, when that was not simply to take it: refused it (it is no
// date or time), or took the nearest value the field allows. While it stands, the field is marked by a red ring
// over its frame, the reason is its accessible description (what a screen reader hears with it) and its tooltip,
// and a note line beside the field shows it, brought into view with the field. A note stands only while the field
// shows the text it is about: the text refused, or the value taken for the one typed.
class FieldNote final : public QObject {
  Q_OBJECT

 public:
  // `noun` is what the field holds: "date", "time". The note goes with the field.
  FieldNote(QWidget& field, QString noun);

  // "“hello” isn't a date; Through keeps Apr 20, 2026."
  void refuse(const QString& typed, const QString& kept);
  // "“20.04.2020” is before the earliest date allowed; From took 17. Dez. 2025." An end that is another field's
  // value is said by that field's name (`limit`): "“16.12.2026” is after Through, and From can't be after
  // Through; From took 15. Dez. 2026."
  void moved(const QString& typed, bool pastLatest, const QString& took, const QString& limit = {});
  void clear();
  // The field now shows `text`: a note about another ends.
  void follow(const QString& text);

  QWidget& field() const { return field_; }
  // Empty while nothing is noted.
  const QString& reason() const { return reason_; }
  // The text refused, while the note is a refusal.
  const std::optional<QString>& refused() const { return refused_; }

  // The ring over the field's frame while a note stands; called at the end of the field's paint.
  void paintMark() const;

 signals:
  void changed();

 private:
  void set(const QString& reason, const QString& about, const std::optional<QString>& refused);
  QString fieldName() const;

  QWidget& field_;
  QString noun_;
  QString reason_;
  // The text the field shows while the note stands.
  QString about_;
  std::optional<QString> refused_;
};

// The line beside a row of fields that says what their notes say, shown only while one stands. A new note brings
// its field and the line into view in the scroll area round them.
TextView* fieldNoteLine(std::initializer_list<const FieldNote*> notes, QWidget* parent);

}  // namespace tw
