#include "ui/advisor/MemoryVerdictCard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/advisor/PressureShareRing.h"
#include "ui/kit/BarTrack.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/Popover.h"
#include "ui/kit/Surfaces.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

constexpr double kRingSize = 104;
constexpr double kBorderOpacity = 0.45;
// The next step and the progress line up with the headline, after the 26-point symbol and its gap.
constexpr int kTextIndent = 36;
constexpr int kMethodWidth = 380;

Style::AdaptiveColor faded(Style::NamedColor name, double opacity) {
  Style::AdaptiveColor color = Style::color(name);
  color.light.setAlphaF(float(color.light.alphaF() * opacity));
  color.dark.setAlphaF(float(color.dark.alphaF() * opacity));
  return color;
}

// A determinate progress bar drawn as one: a thin capsule track with the accent fill from its leading
// edge (the style's own bar reads as an empty text field while it is empty). It stays a progress bar
// for assistive technology.
class ProgressTrack final : public QProgressBar {
 public:
  static constexpr int thickness = 6;

  explicit ProgressTrack(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    setFixedHeight(thickness);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

  QSize sizeHint() const override { return {maximumWidth(), thickness}; }
  QSize minimumSizeHint() const override { return {minimumWidth(), thickness}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const bool dark = Style::isDarkAppearance(palette());
    const int range = maximum() - minimum();
    double fill = 0;
    if (range > 0 && value() > minimum()) {
      // At least a round cap, so a small start shows.
      const double fraction = std::min(1.0, double(value() - minimum()) / range);
      fill = std::max(double(height()), width() * fraction);
    }
    paintBarTrack(painter, QRectF(rect()), fill, Style::color(Style::PaletteColor::accent).resolve(dark), dark);
  }
};

// "How this is assessed": the heading and the assessment's own paragraphs.
QWidget* methodContent() {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(8);
  layout->addWidget(new TextView(QStringLiteral("How this is assessed"), Style::TextStyle::headline, content));
  for (const QString& paragraph : MemoryVerdict::method()) {
    auto* text = new TextView(paragraph, Style::TextStyle::callout, content);
    text->setWrapping(true);
    layout->addWidget(text);
  }
  content->setFixedSize(kMethodWidth, layout->totalHeightForWidth(kMethodWidth));
  return content;
}

TextView* wrapping(TextView* view) {
  view->setWrapping(true);
  return view;
}

// A fact's symbol in the accent colour.
class AccentSymbol final : public QWidget {
 public:
  AccentSymbol(QString name, QWidget* parent) : QWidget(parent), name_(std::move(name)) {
    setFixedSize(14, 14);
    setAccessibleName({});
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = Style::color(Style::PaletteColor::accent).resolve(Style::isDarkAppearance(palette()));
    Symbols::paint(painter, name_, QRectF(1, 1, 12, 12), accent);
  }

 private:
  QString name_;
};

}  // namespace

MemoryVerdictCard::ToneLook MemoryVerdictCard::toneLook(MemoryVerdict::Tone tone) {
  using enum Style::NamedColor;
  switch (tone) {
    case MemoryVerdict::Tone::neutral:
      return {QStringLiteral("hourglass"), TextTone::secondary(), std::nullopt};
    case MemoryVerdict::Tone::good:
      return {QStringLiteral("checkmark.circle.fill"), TextTone::of(green), green};
    case MemoryVerdict::Tone::caution:
      return {QStringLiteral("exclamationmark.circle.fill"), TextTone::of(orange), orange};
    case MemoryVerdict::Tone::serious:
      return {QStringLiteral("exclamationmark.triangle.fill"), TextTone::of(red), red};
  }
  return {QStringLiteral("hourglass"), TextTone::secondary(), std::nullopt};
}

QString MemoryVerdictCard::factSymbol(const QString& title) {
  if (title == QStringLiteral("Elevated pressure")) return QStringLiteral("memorychip");
  if (title == QStringLiteral("Days with pressure")) return QStringLiteral("calendar");
  if (title == QStringLiteral("Busy CPU time")) return QStringLiteral("cpu");
  return QStringLiteral("chart.bar");
}

std::optional<MemoryVerdictCard::ReviewButton> MemoryVerdictCard::reviewButton(const MemoryVerdict& verdict,
                                                                               bool hasReview,
                                                                               const Format::ReportDates& dates) {
  if (!hasReview || !verdict.canReviewPeakDay() || !verdict.peakDay) return std::nullopt;
  const QString day = dates.day(*verdict.peakDay);
  return ReviewButton{
      QStringLiteral("Review ") + day + QStringLiteral("…"),
      verdict.peakDayHasMinutes
          ? QStringLiteral("Open the busy-period inspector for ") + day + QStringLiteral(".")
          : QStringLiteral("Show ") + day + QStringLiteral(" in the day readout. Older days keep daily figures only."),
  };
}

MemoryVerdictCard::MemoryVerdictCard(const MemoryVerdict& verdict, const RamFitSection::VerdictCardInputs& inputs,
                                     Format::ReportDates dates, Review onReview, bool showsMethodInitially,
                                     const ViewContext* context, QWidget* parent)
    : QWidget(parent),
      dates_(std::move(dates)),
      onReview_(std::move(onReview)),
      showsMethodInitially_(showsMethodInitially) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(10);
  column->addWidget(summaryPanel(verdict, inputs, context));
  if (!inputs.facts.empty()) column->addWidget(makeFactRow(inputs, context));
  column->addStretch(1);
  methodPopover_ = new Popover(methodContent(), this);
  connect(methodButton_, &SymbolButton::clicked, this, [this] { setShowsMethod(!showsMethod_); });
  connect(methodPopover_, &Popover::closed, this, [this] { showsMethod_ = false; });
}

QWidget* MemoryVerdictCard::summaryPanel(const MemoryVerdict& verdict, const RamFitSection::VerdictCardInputs& inputs,
                                         const ViewContext* context) {
  const ToneLook look = toneLook(verdict.tone());
  CardSurface surface{12, Style::color(Style::PaletteColor::cardFill), std::nullopt, std::nullopt};
  if (look.border) surface.border = faded(*look.border, kBorderOpacity);
  auto* panel = new SurfaceView(surface, context, this);
  panel->setObjectName(QStringLiteral("verdictSummary"));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(14, 14, 14, 14);
  column->setSpacing(10);
  column->addWidget(headerRow(verdict, inputs, panel));
  if (verdict.level == MemoryVerdict::Level::notEnoughHistory) {
    progressGrid_ = makeProgressGrid(verdict, panel);
    column->addWidget(progressGrid_);
  }
  column->addWidget(nextStepRow(verdict, inputs, panel));
  return panel;
}

QWidget* MemoryVerdictCard::headerRow(const MemoryVerdict& verdict, const RamFitSection::VerdictCardInputs& inputs,
                                      QWidget* parent) {
  const ToneLook look = toneLook(verdict.tone());
  auto* header = new QWidget(parent);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  auto* symbol = new SymbolView(look.symbol, QSize(26, 26), QSizeF(22, 22), look.symbolTone, header);
  symbol->setAccessibleName({});
  row->addWidget(symbol, 0, Qt::AlignTop);

  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  auto* titleRow = new QHBoxLayout;
  auto* title = new TextView(QStringLiteral("Overall RAM · whole period"), Style::TextStyle::caption, header);
  title->setWeight(QFont::DemiBold);
  title->setTone(TextTone::secondary());
  titleRow->addWidget(title, 0, Qt::AlignVCenter);
  methodButton_ = new SymbolButton(QStringLiteral("questionmark.circle"), QSize(16, 16), QSizeF(12, 12),
                                   TextTone::secondary(), header);
  methodButton_->setToolTip(QStringLiteral("How this is assessed"));
  methodButton_->setAccessibleName(QStringLiteral("How this is assessed"));
  titleRow->addWidget(methodButton_, 0, Qt::AlignVCenter);
  titleRow->addSpacing(8);
  titleRow->addStretch(1);
  if (inputs.savedThrough) {
    auto* saved = new TextView(*inputs.savedThrough, Style::TextStyle::caption, header);
    saved->setSymbol(QStringLiteral("pause.circle"));
    saved->setTone(TextTone::secondary());
    titleRow->addWidget(saved, 0, Qt::AlignVCenter);
  }
  texts->addLayout(titleRow);
  texts->addWidget(wrapping(new TextView(verdict.headline(inputs.installed), 18, QFont::Bold, header)));
  texts->addWidget(wrapping(new TextView(verdict.detail(inputs.installed, dates_), Style::TextStyle::callout, header)));
  texts->addStretch(1);
  row->addLayout(texts, 1);

  if (inputs.pressure.known() > 0) {
    row->addSpacing(12);
    ring_ = new PressureShareRing(inputs.pressure, kRingSize, header);
    row->addWidget(ring_, 0, Qt::AlignTop);
  }
  return header;
}

QWidget* MemoryVerdictCard::makeProgressGrid(const MemoryVerdict& verdict, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(kTextIndent, 0, 0, 0);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(6);
  const std::array<MemoryVerdict::Progress, 2> progress = verdict.progress();
  const std::array<QString, 2> titles{QStringLiteral("Known memory pressure"),
                                      QStringLiteral("Days with known pressure")};
  for (int row = 0; row < 2; ++row) {
    auto* title = new TextView(titles[row], Style::TextStyle::callout, box);
    title->setTone(TextTone::secondary());
    auto* bar = new ProgressTrack(box);
    bar->setRange(0, 1000);
    bar->setValue(int(std::lround(progress[row].fraction * 1000)));
    bar->setMinimumWidth(120);
    bar->setMaximumWidth(220);
    bar->setAccessibleName(titles[row]);
    bar->setAccessibleDescription(progress[row].text);
    grid->addWidget(title, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(bar, row, 1, Qt::AlignVCenter);
    grid->addWidget(new TextView(progress[row].text, Style::TextStyle::callout, box), row, 2, Qt::AlignVCenter);
  }
  grid->setColumnStretch(3, 1);
  return box;
}

QWidget* MemoryVerdictCard::nextStepRow(const MemoryVerdict& verdict, const RamFitSection::VerdictCardInputs& inputs,
                                        QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(kTextIndent, 0, 0, 0);
  row->setSpacing(10);
  auto* arrow =
      new SymbolView(QStringLiteral("arrow.forward.circle"), QSize(16, 16), QSizeF(14, 14), TextTone::secondary(), box);
  arrow->setAccessibleName({});
  row->addWidget(arrow, 0, Qt::AlignTop);
  auto* step = wrapping(new TextView(verdict.nextAction(inputs.recording, dates_), Style::TextStyle::callout, box));
  step->setWeight(QFont::Medium);
  row->addWidget(step, 1);
  if (const std::optional<ReviewButton> button = reviewButton(verdict, bool(onReview_), dates_)) {
    row->addSpacing(8);
    review_ = new QPushButton(button->title, box);
    review_->setToolTip(button->help);
    connect(review_, &QPushButton::clicked, this, [this] {
      if (onReview_) onReview_();
    });
    row->addWidget(review_, 0, Qt::AlignVCenter);
  }
  return box;
}

QWidget* MemoryVerdictCard::makeFactRow(const RamFitSection::VerdictCardInputs& inputs, const ViewContext* context) {
  factRow_ = new QWidget(this);
  auto* row = new QHBoxLayout(factRow_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  for (const MemoryVerdict::Fact& fact : inputs.facts) {
    auto* tile = new SurfaceView(RowSurface{10, false}, context, factRow_);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(5);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(4);
    titleLine->addWidget(new AccentSymbol(factSymbol(fact.title), tile), 0, Qt::AlignVCenter);
    auto* title = new TextView(fact.title, 12, QFont::DemiBold, tile);
    title->setTone(TextTone::secondary());
    titleLine->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(titleLine);
    column->addWidget(new TextView(fact.figure, 21, QFont::Bold, tile));
    auto* caption = wrapping(new TextView(fact.caption, Style::TextStyle::caption, tile));
    caption->setTone(TextTone::secondary());
    column->addWidget(caption);
    column->addStretch(1);
    tile->setAccessibleName(fact.title + QStringLiteral(": ") + fact.figure + QStringLiteral(", ") + fact.caption);
    row->addWidget(tile, 1);
  }
  return factRow_;
}

void MemoryVerdictCard::setShowsMethod(bool shows) {
  if (shows == showsMethod_) return;
  showsMethod_ = shows;
  if (shows) {
    methodPopover_->setPalette(palette());
    methodPopover_->showBelow(*methodButton_);
  } else {
    methodPopover_->hide();
  }
}

void MemoryVerdictCard::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  if (showsMethodInitially_) setShowsMethod(true);
}

}  // namespace tw
