/*
 * Puts swap's occupied space on one caption line and its recent traffic on another below it;
 * setSwap() rewrites both from one pair of readings, taking the words from occupiedText() and
 * SwapActivity::summaryText().
 */
#include "ui/panel/SwapLines.h"

#include <QVBoxLayout>

#include "sampling/Format.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"

namespace tw {

SwapLines::SwapLines(Qt::Alignment alignment, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  occupied_ = new TextView(QString(), Style::TextStyle::caption, this);
  activity_ = new TextView(QString(), Style::TextStyle::caption, this);
  for (TextView* line : {occupied_, activity_}) {
    line->setTone(TextTone::secondary());
    line->setAlignment(alignment);
    // The alignment is given twice: setAlignment() places the text inside its line, and this
    // argument places the line inside the column.
    layout->addWidget(line, 0, alignment);
  }
  occupied_->setToolTip(
      QStringLiteral("Space used in the swap file on disk. It can stay high after the demand that filled it is gone."));
  activity_->setToolTip(QStringLiteral(
      "Data moved between memory and swap recently, from the system's swap counters. A quiet few minutes says "
      "nothing about other times."));
  // With both readings absent, the lines already carry their wording before the first real call.
  setSwap(std::nullopt, std::nullopt);
}

QString SwapLines::occupiedText(const std::optional<SwapUsage>& swap, const QLocale& locale) {
  return QStringLiteral("Swap occupied %1 on disk")
      .arg(swap ? Format::gigabytes(swap->used, locale) : QStringLiteral("\u2013"));
}

void SwapLines::setSwap(const std::optional<SwapUsage>& swap, const std::optional<SwapActivity::Reading>& activity) {
  occupied_->setText(occupiedText(swap));
  activity_->setText(SwapActivity::summaryText(activity));
}

}  // namespace tw
