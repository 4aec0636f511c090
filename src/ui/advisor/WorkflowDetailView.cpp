/*
 * Builds the sheet that explains one workflow: an advice card, three figure tiles, a session chart
 * with its legend, the latest sessions as rows, and closing notes. The static functions turn the
 * workflow into plain strings, and the constructor lays those out from top to bottom. Everything
 * is read during construction and only the close callback is kept, so a changed workflow needs a
 * new view. The width is fixed first and the height is derived from it last, after all the content
 * is in place.
 */
#include "ui/advisor/WorkflowDetailView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "analysis/WorkflowAdvice.h"
#include "sampling/Format.h"
#include "ui/advisor/WorkflowSessionChart.h"
#include "ui/advisor/WorkflowStyle.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/GlassControl.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/Style.h"
#include "ui/kit/Surfaces.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// Wrapping lets a long text grow downwards instead of widening the sheet, whose width is fixed.
TextView* text(const QString& content, Style::TextStyle style, bool secondary, QWidget* parent) {
  auto* view = new TextView(content, style, parent);
  if (secondary) view->setTone(TextTone::secondary());
  view->setWrapping(true);
  return view;
}

// A dash rather than 0% where nothing was measured: zero is a finding, a missing base is not.
QString share(double part, double whole) {
  return whole > 0 ? Format::percentBounded(part / whole) : QStringLiteral("–");
}

// A filled circle in one of the chart's tones. The colour is resolved at each paint against the
// current palette, and the tone's opacity is multiplied into its alpha just as the chart does for
// its lines, so that the two match.
class LegendDot final : public QWidget {
 public:
  LegendDot(WorkflowSessionChart::Tone tone, QWidget* parent) : QWidget(parent), tone_(tone) {
    setFixedSize(Style::scaled(QSize(8, 8)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor color = Style::color(tone_.color).resolve(Style::isDarkAppearance(palette()));
    color.setAlphaF(float(color.alphaF() * tone_.opacity));
    painter.setBrush(color);
    painter.drawEllipse(QRectF(rect()));
  }

 private:
  WorkflowSessionChart::Tone tone_;
};

}  // namespace

// Each tile has a base of its own: elevated time is taken of the known pressure time, busy CPU of
// the CPU readings, and swap only needs some readable time. With 30 minutes elevated, 120 known
// and 60 unknown, the first share is 30 / 120, and the unknown hour is only mentioned.
std::vector<WorkflowDetailView::Tile> WorkflowDetailView::tiles(const WorkflowReport::Workflow& workflow,
                                                                const QLocale& locale) {
  const bool swapReadable = workflow.swapKnown > 0;
  return {
      {QStringLiteral("Elevated pressure"), share(workflow.elevated, workflow.known),
       Format::duration(workflow.elevated) + QStringLiteral(" of ") + Format::duration(workflow.known) +
           QStringLiteral(" known; ") + Format::duration(workflow.unknown) + QStringLiteral(" unknown")},
      {QStringLiteral("Swap written"), swapReadable ? Format::memory(workflow.swapOut, locale) : QStringLiteral("–"),
       swapReadable
           ? QStringLiteral("in ") + Format::duration(workflow.swapKnown) + QStringLiteral(" of readable counters")
           : QStringLiteral("swap counters weren't readable")},
      {QStringLiteral("Busy CPU"), share(workflow.cpuHigh, workflow.cpu),
       QStringLiteral("of CPU readings at 90% or more")},
  };
}

std::vector<QStringList> WorkflowDetailView::sessionRows(const WorkflowReport::Workflow& workflow,
                                                         const Format::ReportDates& dates) {
  std::vector<QStringList> rows;
  const std::size_t count = workflow.sessions.size();
  // Walks backwards from the end, so the sessions must be stored oldest first for the rows to come
  // out newest first. The index is unsigned, hence one-based: ten sessions run i from 10 down to 3
  // and read items 9 to 2, and an empty list never enters the loop.
  for (std::size_t i = count; i > count - std::min(count, listedSessions); --i) {
    const WorkflowReport::Session& session = workflow.sessions[i - 1];
    rows.push_back({dates.dayAndTime(session.start), Format::duration(double(session.minutes) * 60),
                    session.known > 0 ? share(session.elevated, session.known) + QStringLiteral(" elevated")
                                      : QStringLiteral("Pressure unknown")});
  }
  return rows;
}

QStringList WorkflowDetailView::listNotes(const WorkflowReport::Workflow& workflow) {
  QStringList notes;
  const std::size_t count = workflow.sessions.size();
  // The count covers what `sessionRows` leaves out, so both must use the same limit: with 8
  // listed, 9 sessions give the singular and 11 give "and 3 earlier sessions". The subtraction is
  // reached only above the limit and can't wrap.
  if (count == listedSessions + 1) {
    notes << QStringLiteral("and 1 earlier session");
  } else if (count > listedSessions + 1) {
    notes << QStringLiteral("and %1 earlier sessions").arg(count - listedSessions);
  }
  if (count == 0) notes << QStringLiteral("No recent sessions in this period.");
  // Independent of the sessions: a period with only older daily totals gets this note as well as
  // the one about no recent sessions.
  if (workflow.summarizedDays >= 1) {
    notes << QStringLiteral("Plus %1 %2 kept as daily totals only (no sessions counted).")
                 .arg(workflow.summarizedDays)
                 .arg(workflow.summarizedDays == 1 ? QStringLiteral("older day") : QStringLiteral("older days"));
  }
  return notes;
}

WorkflowDetailView::WorkflowDetailView(const WorkflowReport::Workflow& workflow, const Format::ReportDates& dates,
                                       std::function<void()> onClose, const ViewContext* context, QWidget* parent)
    : QWidget(parent), onClose_(std::move(onClose)) {
  const int sheet = Style::scaled(sheetWidth);
  setFixedWidth(sheet);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(14);

  auto* header = new QHBoxLayout;
  header->setSpacing(10);
  auto* glyph = new SymbolView(WorkflowStyle::symbol(workflow.category), QSize(24, 24), QSizeF(20, 20),
                               TextTone::of(WorkflowStyle::tint(workflow.category)), this);
  header->addWidget(glyph, 0, Qt::AlignVCenter);
  auto* title = new TextView(WorkflowStyle::title(workflow.category), Style::TextStyle::title2, this);
  title->setWeight(QFont::DemiBold);
  // Found by heading navigation, as a window's title is.
  makeAccessibleHeading(*title);
  header->addWidget(title, 1, Qt::AlignVCenter);
  done_ = new GlassControl(QStringLiteral("Done"), QString(), context, this);
  // The callback may be empty; Done then does nothing.
  connect(done_, &GlassControl::clicked, this, [this] {
    if (onClose_) onClose_();
  });
  header->addWidget(done_, 0, Qt::AlignVCenter);
  column->addLayout(header);

  // The label and the summary come from the same advice object, so the heading and its reasons
  // can't disagree.
  const WorkflowAdvice advice(workflow);
  auto* card = new SurfaceView(CardSurface{10, Style::color(Style::PaletteColor::cardFill), std::nullopt, std::nullopt},
                               context, this);
  auto* cardColumn = new QVBoxLayout(card);
  cardColumn->setContentsMargins(12, 12, 12, 12);
  cardColumn->setSpacing(4);
  cardColumn->addWidget(new WorkflowStyle::AdviceLabel(advice, 9, Style::TextStyle::headline, card));
  cardColumn->addWidget(text(advice.summary(workflow, dates), Style::TextStyle::callout, false, card));
  column->addWidget(card);

  auto* tileRow = new QHBoxLayout;
  tileRow->setSpacing(10);
  for (const Tile& tile : tiles(workflow, dates.locale)) {
    auto* surface = new SurfaceView(RowSurface{10, false}, context, this);
    auto* tileColumn = new QVBoxLayout(surface);
    tileColumn->setContentsMargins(10, 10, 10, 10);
    tileColumn->setSpacing(3);
    auto* tileTitle = new TextView(tile.title, Style::TextStyle::caption, surface);
    tileTitle->setWeight(QFont::DemiBold);
    tileTitle->setTone(TextTone::secondary());
    tileColumn->addWidget(tileTitle);
    tileColumn->addWidget(new TextView(tile.value, 18, QFont::Bold, surface));
    tileColumn->addWidget(text(tile.detail, Style::TextStyle::caption, true, surface));
    // The tiles in a row share one height; the stretch takes up the spare room below, so shorter
    // texts stay at the top.
    tileColumn->addStretch(1);
    tileRow->addWidget(surface, 1);
  }
  column->addLayout(tileRow);

  column->addWidget(new TextView(QStringLiteral("Sessions"), Style::TextStyle::headline, this));
  // A single session has no stretch of time to plot; its row below says it all.
  if (workflow.sessions.size() >= 2) {
    column->addWidget(new WorkflowSessionChart(workflow.sessions, dates, this));
    // The chart's own label says what a screen reader needs; the legend is for the eye.
    auto* legend = new QWidget(this);
    hideFromAccessibility(*legend);
    auto* legendRow = new QHBoxLayout(legend);
    legendRow->setContentsMargins(0, 0, 0, 0);
    legendRow->setSpacing(14);
    // These tones repeat by hand what `WorkflowSessionChart::sessionTone` returns, so a colour or
    // opacity changed there must be changed here too. "Frequent" stands for its 5% threshold,
    // "Some" for anything above zero below that.
    const std::pair<const char*, WorkflowSessionChart::Tone> items[] = {
        {"No elevated pressure", {Style::NamedColor::green, 0.8}},
        {"Some", {Style::NamedColor::orange}},
        {"Frequent", {Style::NamedColor::red}},
        {"Unknown", {Style::NamedColor::gray, 0.5}},
    };
    for (const auto& [label, tone] : items) {
      auto* item = new QHBoxLayout;
      item->setSpacing(5);
      item->addWidget(new LegendDot(tone, legend), 0, Qt::AlignVCenter);
      auto* words = new TextView(QString::fromUtf8(label), Style::TextStyle::caption, legend);
      words->setTone(TextTone::secondary());
      item->addWidget(words);
      legendRow->addLayout(item);
    }
    legendRow->addStretch(1);
    column->addWidget(legend);
  }

  auto* list = new QVBoxLayout;
  list->setSpacing(4);
  for (const QStringList& row : sessionRows(workflow, dates)) {
    // A session is heard as one line: equal figures of different sessions are not siblings.
    auto* session = new QWidget(this);
    makeOneAccessibleElement(*session, QAccessible::ListItem);
    session->setAccessibleName(row.join(QStringLiteral(", ")));
    auto* line = new QHBoxLayout(session);
    line->setContentsMargins(0, 3, 0, 3);
    line->addWidget(new TextView(row[0], Style::TextStyle::callout, session), 1);
    // Each row is a layout of its own, so only fixed widths line the figures up from row to row;
    // the date takes what is left. The bounds rely on `sessionRows` giving exactly three strings.
    for (int i = 1; i < 3; ++i) {
      auto* figure = new TextView(row[i], Style::TextStyle::callout, session);
      figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      figure->setFixedWidth(Style::scaled(i == 1 ? 80 : 120));
      line->addWidget(figure);
    }
    list->addWidget(session);
  }
  for (const QString& note : listNotes(workflow)) {
    // The style is chosen by the note's opening words, so rewording that note in `listNotes`
    // without changing this test would turn it into a caption.
    list->addWidget(
        text(note, note.startsWith(QStringLiteral("No recent")) ? Style::TextStyle::callout : Style::TextStyle::caption,
             true, this));
  }
  column->addLayout(list);
  column->addWidget(text(QStringLiteral("Memory pressure here is the whole computer's during this work, not caused by "
                                        "one app. CPU is a supporting observation, not an upgrade prescription."),
                         Style::TextStyle::caption, true, this));
  // As tall as its content at its one width.
  setFixedHeight(column->totalHeightForWidth(sheet));
}

void WorkflowDetailView::keyPressEvent(QKeyEvent* event) {
  // Without a callback Escape goes on to the base class like the other keys, where it stays
  // unhandled and can reach the parent.
  if (event->key() == Qt::Key_Escape && onClose_) {
    onClose_();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace tw
