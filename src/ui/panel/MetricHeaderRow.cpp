/*
 * Builds one row of three child widgets and hands each new reading straight to the child that
 * shows it. The row stores no value, history or tint itself, so the children hold all of its
 * state. They are parented to the row, so Qt deletes them with it.
 */
#include "ui/panel/MetricHeaderRow.h"

#include <QHBoxLayout>

#include "ui/kit/TextView.h"
#include "ui/panel/Sparkline.h"

namespace tw {

// The value shows a dash until the first setValue(); the title's text and symbol are set here and
// have no setter.
MetricHeaderRow::MetricHeaderRow(const QString& title, const QString& systemImage, const QString& accessibilityName,
                                 const ViewContext* context, QWidget* parent)
    : QWidget(parent),
      title_(new TextView(title, Style::TextStyle::subheadline, this)),
      value_(new TextView(QStringLiteral("–"), valuePixelSize, QFont::DemiBold, this)),
      sparkline_(new Sparkline(context, this)) {
  title_->setWeight(QFont::DemiBold);
  title_->setSymbol(systemImage);
  for (TextView* label : {title_, value_}) label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  sparkline_->setAccessibilityName(accessibilityName);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(spacing);
  row->addWidget(title_, 0, Qt::AlignVCenter);
  row->addWidget(value_, 0, Qt::AlignVCenter);
  row->addWidget(sparkline_, 1, Qt::AlignVCenter);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MetricHeaderRow::setValue(const QString& value) { value_->setText(value); }

void MetricHeaderRow::setHistory(const RingBuffer<double>& history) { sparkline_->setHistory(history); }

// The value label is left out: only the title and the graph take the tint.
void MetricHeaderRow::setTint(Style::NamedColor tint) {
  title_->setTone(TextTone::of(tint));
  sparkline_->setTint(Style::color(tint));
}

void MetricHeaderRow::setMotion(std::optional<SparklineMotion> motion) { sparkline_->setMotion(motion); }

}  // namespace tw
