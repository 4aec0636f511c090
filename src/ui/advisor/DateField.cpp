#include "ui/advisor/DateField.h"

namespace tw {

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

}  // namespace tw
