/*
 * Stacks the GPU header with its graph, the row of apps and the warning line, and fills all three
 * from one Fields value in setFields. The alert level gives one tint for the header and the
 * warning, and also decides whether the warning shows. Icons come through the lookup handed to the
 * constructor; ownIcon is one that reads the context's cache.
 */
#include "ui/panel/GPUSectionView.h"

#include <QStringList>
#include <QVBoxLayout>

#include "processes/AppIdentity.h"
#include "processes/ForeignText.h"
#include "sampling/Format.h"
#include "ui/kit/AppIconCache.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/GPUAppsRow.h"
#include "ui/panel/MetricHeaderRow.h"

namespace tw {
namespace {

// How long an app that stopped stays listed as recent.
constexpr int kRecencySeconds = 30;

}  // namespace

GPUSectionView::GPUSectionView(const ViewContext* context, IconLookup icons, QWidget* parent)
    : QWidget(parent),
      icons_(std::move(icons)),
      header_(new MetricHeaderRow(QStringLiteral("GPU"), QStringLiteral("cube.transparent"), QStringLiteral("GPU"),
                                  context, this)),
      apps_(new GPUAppsRow(this)),
      warning_(new TextView(warningText(), Style::TextStyle::caption, this)) {
  warning_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  warning_->setSymbol(QStringLiteral("exclamationmark.triangle.fill"));
  // A hidden widget normally gives up its place in the layout; keeping it means the section has
  // the same height with and without the warning.
  QSizePolicy keep = warning_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);
  warning_->setSizePolicy(keep);
  warning_->hide();
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(spacing);
  stack->addWidget(header_);
  stack->addWidget(apps_);
  stack->addWidget(warning_);
  // Takes up spare height at the bottom, so the rows stay together at the top.
  stack->addStretch(1);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// Sorts the names into two lists, keeping their order within each. With A and C active and B
// recent: "Reported app activity: A, C; recently: B". The recent part is left out when there is
// none.
QString GPUSectionView::appsSummary(const std::vector<AppGPUUsage>& apps) {
  QStringList active;
  QStringList recent;
  for (const AppGPUUsage& app : apps) (app.isRecent ? recent : active) << ForeignText::isolated(app.name);
  QString summary = QStringLiteral("Reported app activity: ") +
                    (active.isEmpty() ? QStringLiteral("none right now") : active.join(QStringLiteral(", ")));
  if (!recent.isEmpty()) summary += QStringLiteral("; recently: ") + recent.join(QStringLiteral(", "));
  return summary;
}

// The constant only fills in the sentence here. Which apps are dimmed follows each app's isRecent,
// so the figure has to agree with the code that sets that flag.
QString GPUSectionView::helpText() {
  return QStringLiteral(
             "Apps the graphics driver's counters report as active while the panel is open. Dimmed apps were active "
             "within the last %1 seconds. The counters identify some apps, not an exact or complete share of GPU use.")
      .arg(kRecencySeconds);
}

QImage GPUSectionView::ownIcon(const ViewContext* context, const QString& appId) {
  const QString key = AppIdentity{appId, {}}.iconBundleID();
  AppIconCache* cache = context ? context->appIconCache() : nullptr;
  // No context, no cache or no icon id: the null image makes the row draw the name without an icon
  // gap.
  if (key.isEmpty() || !cache) return QImage();
  return cache->ownIcon(key).value_or(QImage());
}

void GPUSectionView::setFields(const Fields& fields, std::optional<SparklineMotion> motion) {
  const Style::NamedColor tint = Style::alertColorName(fields.alert);
  header_->setValue(Format::percent(fields.usage ? std::optional(fields.usage->utilization) : std::nullopt));
  header_->setHistory(fields.history);
  header_->setTint(tint);
  header_->setMotion(motion);
  std::vector<GPUAppsRow::Entry> entries;
  // The lookup may be an empty function, and calling one throws. It is asked again at each call,
  // so an icon that was still loading before can appear with the next fields.
  for (const AppGPUUsage& app : fields.apps) entries.push_back({app, icons_ ? icons_(app.id) : QImage()});
  apps_->setEntries(std::move(entries), appsSummary(fields.apps), helpText());
  warning_->setTone(TextTone::of(tint));
  warning_->setVisible(fields.alert != AlertLevel::none);
}

}  // namespace tw
