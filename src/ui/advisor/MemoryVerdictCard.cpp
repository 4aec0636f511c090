/*
 * Shows a memory verdict as a card: a summary panel with symbol, headline, detail and next step,
 * and under it a row of fact tiles. The constructor builds the lasting parts with empty texts and
 * then calls setVerdict, the path later verdicts take too; it stores the dates, then refreshes the
 * panel and the facts. The ring, progress grid, review button and fact row come and go with the
 * data: each is built when first needed, updated in place, and retired with its pointer set to
 * null, so a null pointer means the part is absent. The method popover keeps its own open state,
 * apart from the verdict.
 */
#include "ui/advisor/MemoryVerdictCard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "analysis/SpokenText.h"
#include "ui/advisor/PressureShareRing.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/BarTrack.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/Popover.h"
#include "ui/kit/Style.h"
#include "ui/kit/Surfaces.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

constexpr double kRingSize = 104;
constexpr double kBorderOpacity = 0.45;
// The next step and the progress line up with the headline, after the 26-point symbol (which grows
// with the text) and its gap of 10.
int textIndent() { return Style::scaled(26) + 10; }
// Unscaled; methodContent scales it with the text size.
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

  // Asks for the maximum width, so the bar grows to its cap where there is room. Whoever creates
  // one must set a maximum, since a widget's default maximum is enormous; ProgressGrid does so.
  QSize sizeHint() const override { return {maximumWidth(), thickness}; }
  QSize minimumSizeHint() const override { return {minimumWidth(), thickness}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const bool dark = Style::isDarkAppearance(palette());
    const int range = maximum() - minimum();
    double fill = 0;
    // Leaves the track empty at the minimum, for an empty range, which would divide by zero, and
    // for a reset bar, whose value lies below its minimum.
    if (range > 0 && value() > minimum()) {
      // At least a round cap, so a small start shows.
      const double fraction = std::min(1.0, double(value() - minimum()) / range);
      // In a track 220 wide and 6 high, a value of 10 in 1000 would fill 2.2 and is raised to 6,
      // while 500 fills 110.
      fill = std::max(double(height()), width() * fraction);
    }
    paintBarTrack(painter, QRectF(rect()), fill, Style::color(Style::PaletteColor::accent).resolve(dark), dark);
  }
};

// "How this is assessed": the heading and the assessment's own paragraphs.
QWidget* methodContent() {
  // Made without a parent; the card's constructor hands it to the popover.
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
  // The width is fixed first because the height of wrapped paragraphs depends on it; the layout
  // then tells the height that fits all of them.
  const int width = Style::scaled(kMethodWidth);
  content->setFixedSize(width, layout->totalHeightForWidth(width));
  return content;
}

// Returns its argument, so a view can be made wrapping within the expression that creates it.
TextView* wrapping(TextView* view) {
  view->setWrapping(true);
  return view;
}

// A fact's symbol in the accent colour.
class AccentSymbol final : public QWidget {
 public:
  AccentSymbol(QString name, QWidget* parent) : QWidget(parent), name_(std::move(name)) {
    setFixedSize(Style::scaled(QSize(14, 14)));
    // Purely decorative: the tile's accessible name carries the fact in words.
    hideFromAccessibility(*this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Resolved at each paint, so the symbol follows a change between light and dark.
    const QColor accent = Style::color(Style::PaletteColor::accent).resolve(Style::isDarkAppearance(palette()));
    Symbols::paint(painter, name_, QRectF(rect()).adjusted(1, 1, -1, -1), accent);
  }

 private:
  QString name_;
};

}  // namespace

// Maps a tone to the symbol, the symbol's colour and the panel's border. Neutral has no border
// colour, which refreshPanel turns into a panel without a border.
MemoryVerdictCard::ToneLook MemoryVerdictCard::toneLook(MemoryVerdict::Tone tone) {
  using enum Style::NamedColor;
  switch (tone) {
    case MemoryVerdict::Tone::neutral: return {QStringLiteral("hourglass"), TextTone::secondary(), std::nullopt};
    case MemoryVerdict::Tone::good: return {QStringLiteral("checkmark.circle.fill"), TextTone::of(green), green};
    case MemoryVerdict::Tone::caution:
      return {QStringLiteral("exclamationmark.circle.fill"), TextTone::of(orange), orange};
    case MemoryVerdict::Tone::serious: return {QStringLiteral("exclamationmark.triangle.fill"), TextTone::of(red), red};
  }
  // Reached only by a value outside the enumerators, which then looks neutral.
  return {QStringLiteral("hourglass"), TextTone::secondary(), std::nullopt};
}

// Matches the exact title text, so rewording a fact's title elsewhere silently moves it to the
// general chart symbol unless the text here changes too.
QString MemoryVerdictCard::factSymbol(const QString& title) {
  if (title == QStringLiteral("Elevated pressure")) return QStringLiteral("memorychip");
  if (title == QStringLiteral("Days with pressure")) return QStringLiteral("calendar");
  if (title == QStringLiteral("Busy CPU time")) return QStringLiteral("cpu");
  return QStringLiteral("chart.bar");
}

std::optional<MemoryVerdictCard::ReviewButton> MemoryVerdictCard::reviewButton(const MemoryVerdict& verdict,
                                                                               bool hasReview,
                                                                               const Format::ReportDates& dates) {
  // The last test also protects the dereference of peakDay below.
  if (!hasReview || !verdict.canReviewPeakDay() || !verdict.peakDay) return std::nullopt;
  const QString day = dates.day(*verdict.peakDay);
  // The help text depends on what the day still holds: with minutes it announces the inspector,
  // without them the day readout.
  return ReviewButton{
      QStringLiteral("Review ") + day + QStringLiteral("…"),
      verdict.peakDayHasMinutes
          ? endSentence(QStringLiteral("Open the busy-period inspector for ") + day)
          : QStringLiteral("Show ") + day + QStringLiteral(" in the day readout. Older days keep daily figures only."),
  };
}

// "Known memory pressure" and "Days with known pressure": a title, a bar tinted in the accent and
// the figure, the bars and figures changed in place.
class MemoryVerdictCard::ProgressGrid final : public QWidget {
 public:
  explicit ProgressGrid(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    // The left margin puts the rows under the headline, level with the next step.
    grid->setContentsMargins(textIndent(), 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    const std::array<QString, 2> titles{QStringLiteral("Known memory pressure"),
                                        QStringLiteral("Days with known pressure")};
    for (int row = 0; row < 2; ++row) {
      auto* title = new TextView(titles[std::size_t(row)], Style::TextStyle::callout, this);
      title->setTone(TextTone::secondary());
      // The bar beside it speaks these words as its name.
      hideFromAccessibility(*title);
      auto* bar = new ProgressTrack(this);
      // A thousand steps give the integer bar a resolution of a tenth of a percent.
      bar->setRange(0, 1000);
      bar->setMinimumWidth(Style::scaled(120));
      bar->setMaximumWidth(Style::scaled(220));
      bar->setAccessibleName(titles[std::size_t(row)]);
      auto* text = new TextView(QString(), Style::TextStyle::callout, this);
      grid->addWidget(title, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
      grid->addWidget(bar, row, 1, Qt::AlignVCenter);
      grid->addWidget(text, row, 2, Qt::AlignVCenter);
      bars_[std::size_t(row)] = bar;
      texts_[std::size_t(row)] = text;
    }
    // An empty fourth column takes the spare width, which keeps title, bar and figure together at
    // the leading edge.
    grid->setColumnStretch(3, 1);
  }

  // The entries are matched to the rows by position: first the known memory pressure, then the
  // days with known pressure.
  void setProgress(const std::array<MemoryVerdict::Progress, 2>& progress) {
    for (std::size_t row = 0; row < 2; ++row) {
      // Rounds to the nearest step: a fraction of 0.4375 is 437.5 steps and becomes 438.
      const int value = int(std::lround(progress[row].fraction * 1000));
      if (bars_[row]->value() != value) bars_[row]->setValue(value);
      // The bar's name is its row title; the description adds the figure, so both are spoken from
      // one element.
      setAccessibleDescriptionIfChanged(*bars_[row], progress[row].text);
      texts_[row]->setText(progress[row].text);
    }
  }

 private:
  std::array<QProgressBar*, 2> bars_{};
  std::array<TextView*, 2> texts_{};
};

// The steps depend on each other: the summary panel creates the method button that the connection
// needs, and setVerdict needs the panel's views in place.
MemoryVerdictCard::MemoryVerdictCard(const MemoryVerdict& verdict, const RamFitSection::VerdictCardInputs& inputs,
                                     Format::ReportDates dates, Review onReview, bool showsMethodInitially,
                                     const ViewContext* context, QWidget* parent)
    : QWidget(parent),
      dates_(std::move(dates)),
      onReview_(std::move(onReview)),
      showsMethodInitially_(showsMethodInitially),
      context_(context) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(10);
  column_->addWidget(summaryPanel(context));
  // Takes the height left over, so the panel stays at the top; the fact row is later inserted
  // before it.
  column_->addStretch(1);
  methodPopover_ = new Popover(methodContent(), QStringLiteral("How this is assessed"), this);
  connect(methodButton_, &SymbolButton::clicked, this, [this] { setShowsMethod(!showsMethod_); });
  // A popover can close without the button. Were the flag left true, the next click would only set
  // it to false and hide a popover already gone, and opening would take a second click.
  connect(methodPopover_, &Popover::closed, this, [this] { showsMethod_ = false; });
  // Passes the member because the parameter was moved from in the initializer list. setVerdict
  // takes its dates by value, so it works on a copy and may move that back into the member.
  setVerdict(verdict, inputs, dates_);
}

QWidget* MemoryVerdictCard::progressGrid() const { return progressGrid_; }

QWidget* MemoryVerdictCard::ring() const { return ring_; }

void MemoryVerdictCard::setVerdict(const MemoryVerdict& verdict, const RamFitSection::VerdictCardInputs& inputs,
                                   Format::ReportDates dates) {
  // Stored before the refresh, since refreshPanel words the detail, the next step and the review
  // button with dates_.
  dates_ = std::move(dates);
  refreshPanel(verdict, inputs);
  refreshFacts(inputs);
}

// Stacks the header and the next step. The step row sits at index 1 until refreshPanel inserts a
// progress grid there and pushes it down.
QWidget* MemoryVerdictCard::summaryPanel(const ViewContext* context) {
  panel_ = new SurfaceView(CardSurface{12, Style::color(Style::PaletteColor::cardFill), std::nullopt, std::nullopt},
                           context, this);
  panel_->setObjectName(QStringLiteral("verdictSummary"));
  panelColumn_ = new QVBoxLayout(panel_);
  panelColumn_->setContentsMargins(14, 14, 14, 14);
  panelColumn_->setSpacing(10);
  panelColumn_->addWidget(headerRow(panel_));
  panelColumn_->addWidget(nextStepRow(panel_));
  return panel_;
}

// Builds the symbol, the title line and the empty headline and detail, and keeps pointers to the
// parts refreshPanel fills. The ring is not made here; it is appended after the gap once there is
// known pressure.
QWidget* MemoryVerdictCard::headerRow(QWidget* parent) {
  auto* header = new QWidget(parent);
  headerLayout_ = new QHBoxLayout(header);
  headerLayout_->setContentsMargins(0, 0, 0, 0);
  headerLayout_->setSpacing(10);
  toneSymbol_ = new SymbolView(QString(), QSize(26, 26), QSizeF(22, 22), TextTone::secondary(), header);
  hideFromAccessibility(*toneSymbol_);
  headerLayout_->addWidget(toneSymbol_, 0, Qt::AlignTop);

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
  savedThrough_ = new TextView(QString(), Style::TextStyle::caption, header);
  savedThrough_->setSymbol(QStringLiteral("pause.circle"));
  savedThrough_->setTone(TextTone::secondary());
  // Hidden until refreshPanel knows whether there is a saved-through text.
  savedThrough_->hide();
  titleRow->addWidget(savedThrough_, 0, Qt::AlignVCenter);
  texts->addLayout(titleRow);
  headline_ = wrapping(new TextView(QString(), 18, QFont::Bold, header));
  texts->addWidget(headline_);
  detail_ = wrapping(new TextView(QString(), Style::TextStyle::callout, header));
  texts->addWidget(detail_);
  texts->addStretch(1);
  headerLayout_->addLayout(texts, 1);
  // The ring's gap collapses while there is no ring.
  ringGap_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  // The layout owns the spacer; the pointer is kept just to resize it.
  headerLayout_->addSpacerItem(ringGap_);
  return header;
}

// Lays out the arrow, the step text and a closed gap at the end, after which refreshPanel appends
// the review button when there is one.
QWidget* MemoryVerdictCard::nextStepRow(QWidget* parent) {
  auto* box = new QWidget(parent);
  stepLayout_ = new QHBoxLayout(box);
  stepLayout_->setContentsMargins(textIndent(), 0, 0, 0);
  stepLayout_->setSpacing(10);
  auto* arrow =
      new SymbolView(QStringLiteral("arrow.forward.circle"), QSize(16, 16), QSizeF(14, 14), TextTone::secondary(), box);
  hideFromAccessibility(*arrow);
  stepLayout_->addWidget(arrow, 0, Qt::AlignTop);
  step_ = wrapping(new TextView(QString(), Style::TextStyle::callout, box));
  step_->setWeight(QFont::Medium);
  stepLayout_->addWidget(step_, 1);
  reviewGap_ = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
  stepLayout_->addSpacerItem(reviewGap_);
  return box;
}

// Brings the panel up to date in place. An optional part that stays needed keeps its widget and
// gets new contents; a part no longer needed is retired and its gap closed.
void MemoryVerdictCard::refreshPanel(const MemoryVerdict& verdict, const RamFitSection::VerdictCardInputs& inputs) {
  const ToneLook look = toneLook(verdict.tone());
  // The surface depends on nothing but the tone, so it is replaced only when the tone changes.
  if (tone_ != verdict.tone()) {
    tone_ = verdict.tone();
    CardSurface surface{12, Style::color(Style::PaletteColor::cardFill), std::nullopt, std::nullopt};
    // A tone without a border colour leaves the surface as built above, without a border.
    if (look.border) surface.border = faded(*look.border, kBorderOpacity);
    panel_->setSurface(surface);
  }
  toneSymbol_->setSymbol(look.symbol);
  toneSymbol_->setTone(look.symbolTone);
  // Emptied when there is no such text, so the hidden view does not hold on to an old one.
  savedThrough_->setText(inputs.savedThrough.value_or(QString()));
  savedThrough_->setVisible(inputs.savedThrough.has_value());
  headline_->setText(verdict.headline(inputs.installed));
  detail_->setText(verdict.detail(inputs.installed, dates_));

  // The ring, after its gap, while there is known pressure.
  if (inputs.pressure.known() > 0) {
    if (!ring_) {
      ring_ = new PressureShareRing(inputs.pressure, kRingSize, headerLayout_->parentWidget());
      headerLayout_->addWidget(ring_, 0, Qt::AlignTop);
      ringGap_->changeSize(12, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
      // A layout does not notice that a spacer already in it has changed size, so it has to be
      // told.
      headerLayout_->invalidate();
    }
    ring_->setPressure(inputs.pressure);
  } else if (ring_) {
    // The member is null before the ring is retired, so a later verdict with known pressure builds
    // a new ring and opens the gap again.
    retireView(std::exchange(ring_, nullptr));
    ringGap_->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    headerLayout_->invalidate();
  }

  // Progress is shown for this level alone; with a verdict of any other level the grid goes.
  if (verdict.level == MemoryVerdict::Level::notEnoughHistory) {
    if (!progressGrid_) {
      progressGrid_ = new ProgressGrid(panel_);
      // Index 1 lies between the header and the next step.
      panelColumn_->insertWidget(1, progressGrid_);
    }
    progressGrid_->setProgress(verdict.progress());
  } else {
    // Also runs when there was no grid, and then passes null.
    retireView(std::exchange(progressGrid_, nullptr));
  }

  step_->setText(verdict.nextAction(inputs.recording, dates_));
  // The button needs both a handler and a day to review, on top of the conditions reviewButton
  // checks in the verdict itself.
  if (const std::optional<ReviewButton> button =
          reviewButton(verdict, onReview_ && inputs.reviewDay.has_value(), dates_)) {
    if (!review_) {
      review_ = new QPushButton(button->title, stepLayout_->parentWidget());
      connect(review_, &QPushButton::clicked, this, [this] {
        // The handler is looked up at the click, not copied into the connection.
        if (onReview_) onReview_();
      });
      stepLayout_->addWidget(review_, 0, Qt::AlignVCenter);
      reviewGap_->changeSize(8, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
      stepLayout_->invalidate();
    }
    // The button is reused from verdict to verdict, so its title has to follow when the peak day
    // or the date format changes.
    if (review_->text() != button->title) review_->setText(button->title);
    setToolTipIfChanged(*review_, button->help);
  } else if (review_) {
    retireView(std::exchange(review_, nullptr));
    reviewGap_->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    stepLayout_->invalidate();
  }
}

// Matches the tiles to the facts by title, reusing those whose title remains, and then puts the
// layout in the order of the entries.
void MemoryVerdictCard::refreshFacts(const RamFitSection::VerdictCardInputs& inputs) {
  if (inputs.facts.empty()) {
    // The entries are dropped before the row, which is the parent of their surfaces, so none is
    // left pointing into a retired row.
    tiles_.clear();
    retireView(std::exchange(factRow_, nullptr));
    return;
  }
  if (!factRow_) {
    factRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(factRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Index 1 is right under the summary panel, ahead of the stretch.
    column_->insertWidget(1, factRow_);
  }
  // The title is the key that identifies a tile. A fact with a new title gets a tile from
  // makeTile, while a known title has its figure and caption refilled by fillTile.
  const bool moved = tiles_.sync(
      inputs.facts, [](const MemoryVerdict::Fact& fact) { return fact.title; },
      [this](const MemoryVerdict::Fact& fact) { return makeTile(fact); },
      [](const Tile& tile, const MemoryVerdict::Fact& fact) { fillTile(tile, fact); });
  if (moved) {
    // The cast holds because the row is given a QHBoxLayout where it is created above.
    auto* row = static_cast<QBoxLayout*>(factRow_->layout());
    int index = 0;
    for (const auto& entry : tiles_.entries()) {
      // Moves only what is out of place: with A, B, C laid out and C, A, B wanted, C goes to index
      // 0, after which A and B already fit. A tile fresh from makeTile is in no layout yet, so
      // indexOf gives -1 and it is inserted here as well.
      if (row->indexOf(entry.view.surface) != index) {
        takeFromLayout(*row, entry.view.surface);
        // Equal stretch factors let the tiles share the row's width.
        row->insertWidget(index, entry.view.surface, 1);
      }
      ++index;
    }
  }
}

// Builds a tile as a child of the fact row but does not add it to the row's layout; refreshFacts
// does that. Symbol and title are set here once, which suffices because a tile keeps its title for
// life.
MemoryVerdictCard::Tile MemoryVerdictCard::makeTile(const MemoryVerdict::Fact& fact) {
  auto* surface = new SurfaceView(RowSurface{10, false}, context_, factRow_);
  auto* column = new QVBoxLayout(surface);
  column->setContentsMargins(12, 10, 12, 10);
  column->setSpacing(5);
  auto* titleLine = new QHBoxLayout;
  titleLine->setSpacing(4);
  titleLine->addWidget(new AccentSymbol(factSymbol(fact.title), surface), 0, Qt::AlignVCenter);
  auto* title = new TextView(fact.title, 12, QFont::DemiBold, surface);
  title->setTone(TextTone::secondary());
  titleLine->addWidget(title, 1, Qt::AlignVCenter);
  column->addLayout(titleLine);
  auto* figure = new TextView(fact.figure, 21, QFont::Bold, surface);
  column->addWidget(figure);
  auto* caption = wrapping(new TextView(fact.caption, Style::TextStyle::caption, surface));
  caption->setTone(TextTone::secondary());
  column->addWidget(caption);
  column->addStretch(1);
  // Makes the tile one element for assistive technology; fillTile gives it a name that joins all
  // its texts.
  makeOneAccessibleElement(*surface);
  const Tile tile{surface, title, figure, caption};
  fillTile(tile, fact);
  return tile;
}

// Updates what can change under the same title, together with the spoken name. A title "Busy CPU
// time", figure "4%" and caption "of readings" are spoken as "Busy CPU time: 4%, of readings".
void MemoryVerdictCard::fillTile(const Tile& tile, const MemoryVerdict::Fact& fact) {
  tile.figure->setText(fact.figure);
  tile.caption->setText(fact.caption);
  setAccessibleNameIfChanged(*tile.surface,
                             fact.title + QStringLiteral(": ") + fact.figure + QStringLiteral(", ") + fact.caption);
}

// The surface is enough, as the symbol, title, figure and caption are its children.
void MemoryVerdictCard::RetireTile::operator()(const Tile& tile) const { retireView(tile.surface); }

// Opens or closes the method popover, and does nothing if it is already in that state. The flag is
// set before the popover moves, so a closed signal arriving while it hides finds the flag false
// already.
void MemoryVerdictCard::setShowsMethod(bool shows) {
  if (shows == showsMethod_) return;
  showsMethod_ = shows;
  if (shows) {
    // Handed over at each opening, so the popover takes on the card's present colours.
    methodPopover_->setPalette(palette());
    methodPopover_->showBelow(*methodButton_);
  } else {
    methodPopover_->hide();
  }
}

// Opening the method at the start waits for the first show, because the popover is placed below a
// button that has no settled position earlier. Later shows do not open it again, even if the user
// closed it.
void MemoryVerdictCard::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  if (showsMethodInitially_) setShowsMethod(true);
}

}  // namespace tw
