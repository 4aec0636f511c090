/*
 * Shows processor use as a header with a graph, a grid of cores, a one-line summary and a banner
 * for sustained load. Each setFields() call pushes one snapshot into these parts, and the alert
 * level colours the header, the grid and the banner together. The static functions build the texts
 * and the font scale from plain values, without touching a widget. The summary's font is fitted
 * again after each new text and each resize, as either can change whether the line fits.
 */
#include "ui/panel/CPUSectionView.h"

#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "sampling/Format.h"
#include "ui/kit/Style.h"
#include "ui/kit/SystemMonitorApp.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/CoreGridView.h"
#include "ui/panel/MetricHeaderRow.h"

namespace tw {
namespace {

const QString kMissing = QStringLiteral("\u2013");
constexpr double kSmallestSummaryScale = 0.9;

}  // namespace

CPUSectionView::CPUSectionView(const ViewContext* context, QWidget* parent)
    : QWidget(parent),
      header_(new MetricHeaderRow(QStringLiteral("CPU"), QStringLiteral("cpu"), QStringLiteral("CPU"), context, this)),
      grid_(new CoreGridView(context, this)),
      summary_(new TextView(QString(), Style::TextStyle::caption, this)),
      banner_(new QWidget(this)),
      bannerText_(new TextView(QString(), Style::TextStyle::caption, banner_)) {
  summary_->setTone(TextTone::secondary());
  summary_->setWrapping(true);
  summary_->setMaximumLines(1);
  bannerText_->setSymbol(QStringLiteral("gauge.with.dots.needle.67percent"));
  bannerText_->setWrapping(true);
  // Only as tall as its lines at the width it is given, whatever width it would prefer.
  QSizePolicy bannerPolicy = bannerText_->sizePolicy();
  bannerPolicy.setVerticalPolicy(QSizePolicy::Preferred);
  bannerText_->setSizePolicy(bannerPolicy);
  bannerText_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  bannerHint_ = new TextView(bannerHint(), Style::TextStyle::caption, banner_);
  bannerHint_->setTone(TextTone::secondary());
  bannerHint_->setWrapping(true);
  // It points to the system monitor: only where one is found.
  SystemMonitorApp::showWhileFound(context ? context->systemMonitorApp() : nullptr, *bannerHint_, *banner_);
  auto* bannerStack = new QVBoxLayout(banner_);
  bannerStack->setContentsMargins(0, 0, 0, 0);
  bannerStack->setSpacing(2);
  bannerStack->addWidget(bannerText_);
  bannerStack->addWidget(bannerHint_);
  banner_->hide();

  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(spacing);
  stack->addWidget(header_);
  grid_->setContentsMargins(0, gridPadding, 0, gridPadding);
  stack->addWidget(grid_);
  stack->addWidget(summary_);
  stack->addWidget(banner_);
  // Takes up spare height at the bottom, so the rows stay together at the top when the view is
  // taller than they need.
  stack->addStretch(1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QString CPUSectionView::summaryLine(const std::optional<CPUUsage>& usage, std::optional<double> busyCores,
                                    std::size_t coreCount, const QLocale& locale) {
  QStringList parts;
  // An unknown number of busy cores, or no cores at all, drops this part entirely; a number that
  // is present but not finite keeps the part and shows a dash in its place.
  if (busyCores && coreCount > 0) {
    const QString busy = std::isfinite(*busyCores) ? Format::decimal(*busyCores, locale) : kMissing;
    parts << QStringLiteral("\u2248%1 of %2 cores busy").arg(busy).arg(coreCount);
  }
  const std::optional<double> user = usage ? std::optional(usage->user) : std::nullopt;
  const std::optional<double> system = usage ? std::optional(usage->system) : std::nullopt;
  // Both values go in with one call, so a percent sign inside the first is not searched for a
  // place marker when the second is filled in.
  parts << QStringLiteral("User %1 \u00B7 System %2").arg(Format::percent(user), Format::percent(system));
  return parts.join(QStringLiteral(" \u00B7 "));
}

QString CPUSectionView::bannerSentence(double sustainedFor, std::optional<double> sustainedCores, std::size_t coreCount,
                                       bool onBattery) {
  QString sentence =
      QStringLiteral("Working hard for ") + Format::longDuration(std::isfinite(sustainedFor) ? sustainedFor : 0);
  if (sustainedCores && coreCount > 0) {
    // Rounded to whole cores, so 6.6 reads "about 7". The finite check comes first because
    // rounding NaN or infinity to an integer has no defined result.
    const QString cores = std::isfinite(*sustainedCores) ? QString::number(std::llround(*sustainedCores)) : kMissing;
    sentence += QStringLiteral(": about %1 of %2 cores busy").arg(cores).arg(coreCount);
  }
  sentence += onBattery ? QStringLiteral(", on battery.") : QStringLiteral(".");
  return sentence;
}

double CPUSectionView::summaryScale(double naturalWidth, double availableWidth) {
  // Written as negated comparisons so that a NaN width also ends here and gives 1. Beyond this
  // line the natural width is positive, so the division is sound. A text 200 wide in 190 scales to
  // 0.95; in 100 it would need 0.5 and stops at 0.9.
  if (!(naturalWidth > availableWidth) || !(naturalWidth > 0)) return 1;
  return std::max(kSmallestSummaryScale, availableWidth / naturalWidth);
}

void CPUSectionView::resizeEvent(QResizeEvent*) { fitSummary(); }

void CPUSectionView::fitSummary() {
  // Not laid out yet: the first resize fits it.
  if (summary_->width() <= 0) return;
  const double size = Style::pointSize(Style::TextStyle::caption);
  const QFont natural = Style::systemFont(size, QFont::Normal, *summary_);
  // Measures in the natural font, not the one now set. Measuring an already shrunken font would
  // report that the text fits, and the size would jump back and forth between calls.
  const double scale = summaryScale(summaryWidths_.of(natural, summary_->text()), summary_->width());
  const QFont fitted = scale < 1 ? Style::systemFont(size * scale, QFont::Normal, *summary_) : natural;
  // Setting a font can trigger a new layout, so an unchanged one is not set again.
  if (fitted != summary_->font()) summary_->setFont(fitted);
}

void CPUSectionView::setFields(const Fields& fields, std::optional<SparklineMotion> motion) {
  const Style::AdaptiveColor& tint = Style::alertColor(fields.alert);
  const std::optional<double> total =
      fields.usage ? std::optional(fields.usage->user + fields.usage->system) : std::nullopt;
  header_->setValue(Format::percent(total));
  header_->setHistory(fields.history);
  header_->setTint(Style::alertColorName(fields.alert));
  header_->setMotion(motion);
  grid_->setVisible(!fields.clusters.empty());
  grid_->setInputs(fields.clusters, fields.coreLoads, tint, motion);
  summary_->setText(summaryLine(fields.usage, fields.busyCores, fields.coreLoads.size()));
  // Must follow setText(), since the fit is computed from the summary's current text.
  fitSummary();
  const bool alerting = fields.alert != AlertLevel::none;
  // The banner's text and tone are updated only while it is about to show; a hidden banner keeps
  // its last ones unseen.
  if (alerting) {
    bannerText_->setText(
        bannerSentence(fields.sustainedFor, fields.sustainedCores, fields.coreLoads.size(), fields.onBattery));
    bannerText_->setTone(TextTone::of(Style::alertColorName(fields.alert)));
  }
  banner_->setVisible(alerting);
}

}  // namespace tw
