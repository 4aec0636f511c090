#pragma once

#include <QDateEdit>

namespace tw {

// A date field of the period control. A month's abbreviation is taken typed without its full stop
// ("Dez" for "Dez.", "sept" for "sept."), as one that has none is ("Dec"): the field would otherwise
// wait for the stop and drop the month at the next key.
class DateField final : public QDateEdit {
  Q_OBJECT

 public:
  using QDateEdit::QDateEdit;

  QValidator::State validate(QString& text, int& position) const override;
};

}  // namespace tw
