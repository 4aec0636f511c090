#include "ui/advisor/AppUsageSection.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/AppUsagePresentation.h"
#include "processes/ForeignText.h"
#include "ui/advisor/AdvisorSectionHeader.h"
#include "ui/advisor/AppIconView.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

constexpr int kIconSide = 22;

TextView* note(const QString& text, const QString& symbol, Style::TextStyle style, TextTone tone, QWidget* parent) {
  auto* view = new TextView(text, style, parent);
  view->setSymbol(symbol);
  view->setTone(tone);
  view->setWrapping(true);
  return view;
}

// One ranked app: icon, name cut at its end, and the figures kept whole at the trailing side.
QWidget* appRow(const AppUsageRow& row, AppUsageMetric metric, int rank, const ViewContext* context,
                QWidget* parent) {
  auto* line = new QWidget(parent);
  auto* items = new QHBoxLayout(line);
  items->setContentsMargins(0, 0, 0, 0);
  items->setSpacing(10);
  items->addWidget(new AppIconView(row.app, kIconSide, context, line), 0, Qt::AlignVCenter);
  const QString name = ForeignText::plain(row.app.name);
  auto* nameView = new TextView(name, Style::TextStyle::body, line);
  nameView->setToolTip(name);
  nameView->setMinimumWidth(0);
  nameView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  items->addWidget(nameView, 1, Qt::AlignVCenter);
  auto* figures = new QVBoxLayout;
  figures->setSpacing(1);
  auto* amount = new TextView(AppUsagePresentation::amount(row, metric), Style::TextStyle::body, line);
  amount->setTone(hasReadings(row.totals, metric) ? TextTone::primary() : TextTone::secondary());
  amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  figures->addWidget(amount, 0, Qt::AlignRight);
  auto* coverage =
      new TextView(AppUsagePresentation::shortCoverage(row, metric), Style::TextStyle::caption, line);
  coverage->setTone(TextTone::secondary());
  coverage->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  figures->addWidget(coverage, 0, Qt::AlignRight);
  for (TextView* figure : {amount, coverage}) figure->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  items->addLayout(figures);
  line->setAccessibleName(QString::number(rank) + QStringLiteral(". ") + ForeignText::isolated(row.app.name) +
                          QStringLiteral(", ") + AppUsagePresentation::amountLabel(row, metric) +
                          QStringLiteral(", ") + AppUsagePresentation::coverage(row, metric));
  return line;
}

// One ranked list under its heading, or the empty sentence.
QWidget* appList(const AppUsagePresentation::List& list, const QString& emptyText, const ViewContext* context,
                 QWidget* parent) {
  const bool memory = list.metric == AppUsageMetric::memory;
  auto* box = new QWidget(parent);
  box->setAccessibleName(memory ? QStringLiteral("Memory by app") : QStringLiteral("CPU by app"));
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(8);
  auto* heading = new QVBoxLayout;
  heading->setSpacing(1);
  heading->addWidget(new TextView(memory ? QStringLiteral("Memory") : QStringLiteral("CPU"),
                                  Style::TextStyle::headline, box));
  auto* caption = new TextView(AppUsagePresentation::caption(list.metric), Style::TextStyle::caption, box);
  caption->setTone(TextTone::secondary());
  heading->addWidget(caption);
  column->addLayout(heading);
  if (list.rows.empty()) {
    column->addWidget(note(emptyText, {}, Style::TextStyle::callout, TextTone::secondary(), box));
  }
  int rank = 0;
  for (const AppUsageRow& row : list.rows) column->addWidget(appRow(row, list.metric, ++rank, context, box));
  column->addStretch(1);
  return box;
}

}  // namespace

AppUsageSection::AppUsageSection(Inputs inputs, SelectedDay day, bool dayScope, std::function<void(bool)> setDayScope,
                                 const ViewContext* context, QWidget* parent)
    : SectionCard(context, parent),
      inputs_(std::move(inputs)),
      day_(std::move(day)),
      dayScope_(dayScope),
      setDayScope_(std::move(setDayScope)),
      context_(context) {
  const bool hasHistory = AppUsagePresentation::hasRecordedMinutes(inputs_.report);
  if (hasHistory) {
    picker_ = new QComboBox(this);
    picker_->setAccessibleName(QStringLiteral("Apps shown for"));
    picker_->setToolTip(QStringLiteral("Rank apps over the whole period, or over the day selected in the day readout."));
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    picker_->addItem(QStringLiteral("Whole period"));
    picker_->addItem(day_.label);
    connect(picker_, &QComboBox::activated, this, [this](int index) { chooseDayScope(index == 1); });
  }
  auto* header = new AdvisorSectionHeader(QStringLiteral("Apps Using Resources"), QStringLiteral("square.grid.2x2"),
                                          AdvisorTint::apps, subtitle(), this);
  if (picker_) header->setAccessory(picker_);
  subtitle_ = header->subtitleView();
  column()->addWidget(header);
  if (hasHistory && !(inputs_.included && inputs_.recording)) {
    column()->addWidget(note(AppUsagePresentation::notRecordingNote(inputs_.included), QStringLiteral("pause.circle"),
                             Style::TextStyle::callout, TextTone::secondary(), this));
  }
  auto* frame = new QWidget(this);
  frame->installEventFilter(this);
  listsSlot_ = new QVBoxLayout(frame);
  listsSlot_->setContentsMargins(0, 0, 0, 0);
  column()->addWidget(frame);
  if (inputs_.report.hasShiftedDays) {
    column()->addWidget(note(QStringLiteral("Some older days were summarized in a different time zone. Each is counted "
                                            "whole on the day containing its midpoint, so those days' figures, a "
                                            "selected day's app lists and the period's first or last day can be off "
                                            "by the time-zone difference."),
                             QStringLiteral("globe"), Style::TextStyle::caption, TextTone::secondary(), this));
  }
  if (inputs_.report.truncated) {
    column()->addWidget(note(AppUsagePresentation::truncatedNote(), QStringLiteral("exclamationmark.triangle"),
                             Style::TextStyle::caption, TextTone::of(Style::NamedColor::orange), this));
  }
  refreshPicker();
  rebuildLists();
}

std::optional<DateInterval> AppUsageSection::effectiveScope() const {
  return dayScope_ ? day_.interval : std::nullopt;
}

QString AppUsageSection::subtitle() const {
  if (const std::optional<Date> first = AppUsagePresentation::firstDate(inputs_.report)) {
    const QString scope = dayScope_ && day_.interval ? day_.label : QStringLiteral("Whole period");
    return scope + QStringLiteral(" · ") + AppUsagePresentation::recordedSince(*first, inputs_.calendar, locale());
  }
  const QString stays = QStringLiteral("App names and totals stay on this computer for up to one year.");
  return inputs_.included ? stays
                          : QStringLiteral("Turn on Include app usage to see which apps use the most memory and CPU. ") +
                                stays;
}

void AppUsageSection::setSelectedDay(SelectedDay day) {
  const bool gone = day_.interval && !day.interval;
  day_ = std::move(day);
  if (gone && dayScope_) {
    chooseDayScope(false);
    return;
  }
  refreshPicker();
  rebuildLists();
}

void AppUsageSection::chooseDayScope(bool dayScope) {
  dayScope_ = dayScope && day_.interval;
  if (setDayScope_) setDayScope_(dayScope_);
  refreshPicker();
  rebuildLists();
}

void AppUsageSection::refreshPicker() {
  subtitle_->setText(subtitle());
  if (!picker_) return;
  picker_->setItemText(1, day_.interval ? day_.label : QStringLiteral("Selected day"));
  if (auto* model = qobject_cast<QStandardItemModel*>(picker_->model())) {
    model->item(1)->setEnabled(day_.interval.has_value());
  }
  picker_->setCurrentIndex(dayScope_ && day_.interval ? 1 : 0);
}

void AppUsageSection::rebuildLists() {
  delete lists_;
  lists_ = nullptr;
  listsLayout_ = nullptr;
  const std::optional<DateInterval> scope = effectiveScope();
  const std::array<AppUsagePresentation::List, 2> lists = AppUsagePresentation::lists(inputs_.report, scope);
  const bool hasHistory = AppUsagePresentation::hasRecordedMinutes(inputs_.report);
  const QString emptyText =
      AppUsagePresentation::emptyListText(inputs_.report, scope, inputs_.recording && inputs_.included);
  if (std::ranges::all_of(lists, [](const auto& list) { return list.rows.empty(); })) {
    // Without history and with app usage off, the subtitle already asks to turn it on.
    if (!hasHistory && !inputs_.included) {
      listsSlot_->parentWidget()->hide();
      return;
    }
    lists_ = note(emptyText, {}, Style::TextStyle::callout, TextTone::secondary(), this);
  } else {
    lists_ = new QWidget(this);
    listsLayout_ = new QBoxLayout(QBoxLayout::TopToBottom, lists_);
    listsLayout_->setContentsMargins(0, 0, 0, 0);
    for (const AppUsagePresentation::List& list : lists) {
      listsLayout_->addWidget(appList(list, emptyText, context_, lists_), 1);
    }
    arrangeLists();
  }
  listsSlot_->addWidget(lists_);
}

void AppUsageSection::arrangeLists() {
  sideBySide_ = width_ >= sideBySideWidth;
  if (!listsLayout_) return;
  listsLayout_->setDirection(sideBySide_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
  listsLayout_->setSpacing(sideBySide_ ? 32 : 20);
}

// The lists' arrangement follows the measured content width.
bool AppUsageSection::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    width_ = static_cast<QWidget*>(watched)->width();
    if (sideBySide_ != (width_ >= sideBySideWidth)) arrangeLists();
  }
  return SectionCard::eventFilter(watched, event);
}

}  // namespace tw
