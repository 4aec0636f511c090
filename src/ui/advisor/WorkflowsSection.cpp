/*
 * Builds the card that lists the kinds of work recognised in a period, with a time bar, notes, a
 * help popover and a sheet of details. Data enters through setInputs, which the constructor calls
 * last and later inputs go through again: it picks the state, then creates, updates or retires
 * each optional view, and finally places the views in order. A null pointer for such a view means
 * it is not shown. Rows are matched to workflows by category and updated in place, and a click
 * hands the row's current workflow to openDetails. The text helpers work from their arguments
 * alone, so the same figures read the same in each place.
 */
#include "ui/advisor/WorkflowsSection.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/WorkflowAdvice.h"
#include "sampling/Format.h"
#include "ui/advisor/AdvisorSectionHeader.h"
#include "ui/advisor/WorkflowDetailView.h"
#include "ui/advisor/WorkflowStyle.h"
#include "ui/advisor/WorkflowTimeBar.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/BarTrack.h"
#include "ui/kit/CloseKey.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/Popover.h"
#include "ui/kit/Style.h"
#include "ui/kit/Surfaces.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/kit/WindowFit.h"

namespace tw {
namespace {

// The shared look of the section's notes and messages. Wrapping is on by default here; the row's
// summary, which must stay on one line, turns it off again.
TextView* secondaryText(const QString& text, Style::TextStyle style, QWidget* parent) {
  auto* view = new TextView(text, style, parent);
  view->setTone(TextTone::secondary());
  view->setWrapping(true);
  return view;
}

// The category's symbol in its tint on a faint tile of the tint, 30 square at the default font size.
class CategoryTile final : public QWidget {
 public:
  CategoryTile(WorkflowCategory category, QWidget* parent) : QWidget(parent), category_(category) {
    setFixedSize(Style::scaled(QSize(30, 30)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Resolved at paint time for the current light or dark appearance, and used for both the
    // symbol and the faint tile behind it.
    const QColor tint = Style::color(WorkflowStyle::tint(category_)).resolve(Style::isDarkAppearance(palette()));
    QColor fill = tint;
    fill.setAlphaF(0.14f);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(tile, fill);
    // 16 of the tile's 30.
    const double inset = width() * 7.0 / 30.0;
    // The inset is 7 on each side of a tile 30 wide, which leaves 16 for the symbol. Taken from
    // the actual width, it keeps that proportion when the tile is scaled; the corner radius of 8
    // stays fixed.
    Symbols::paint(painter, WorkflowStyle::symbol(category_), QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                   tint);
  }

 private:
  WorkflowCategory category_;
};

// The workflow's share of the observed time on a 140-long track.
class ShareBar final : public QWidget {
 public:
  // The filled value is a length along the track, as shareBarWidth returns it, not a fraction from
  // 0 to 1.
  ShareBar(double filled, WorkflowCategory category, QWidget* parent)
      : QWidget(parent), filled_(filled), category_(category) {
    // This size is not scaled with the font, unlike the tile's, so a filled length equal to
    // shareBarLength spans exactly the whole widget.
    setFixedSize(int(WorkflowsSection::shareBarLength), 5);
  }

  void setFilled(double filled) {
    if (filled == filled_) return;
    filled_ = filled;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const bool dark = Style::isDarkAppearance(palette());
    paintBarTrack(painter, QRectF(rect()), filled_, Style::color(WorkflowStyle::tint(category_)).resolve(dark), dark);
  }

 private:
  double filled_;
  WorkflowCategory category_;
};

// One workflow: the whole row is the click target, on the shared row surface, and a screen reader
// hears it as one button named by its title, duration and advice. A new report hands the row its
// workflow's new figures; the kind of work, its key, stays.
class WorkflowRow final : public QAbstractButton {
 public:
  static constexpr double radius = 10;

  // The tile, the title and the bar's tint are set here once from the category and have no later
  // update. A row must therefore only be given workflows of the same category, which the section
  // ensures by using the category as the key.
  WorkflowRow(const WorkflowReport::Workflow& workflow, int observedMinutes, const ViewContext* context,
              QWidget* parent)
      : QAbstractButton(parent), workflow_(workflow), context_(context) {
    makeOneAccessibleElement(*this, QAccessible::Button);
    setCursor(Qt::PointingHandCursor);
    // Focus comes with Tab but not with a click, so clicking a row does not leave a focus ring on
    // it.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleDescription(QStringLiteral("Shows the measured sessions"));
    // Painting reads the context, so a change there has to repaint the row. The context may be
    // null, but otherwise it must outlive the row, which keeps only a plain pointer to it.
    if (context_) connect(context_, &ViewContext::changed, this, qOverload<>(&QWidget::update));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(new CategoryTile(workflow.category, this), 0, Qt::AlignVCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(3);
    auto* title = new TextView(WorkflowStyle::title(workflow.category), 13.5, QFont::DemiBold, this);
    titles->addWidget(title);
    // The summary is never cut: the column grows to hold it on one line (at least 150 wide) and the
    // advice beside it wraps in what is left.
    summary_ = secondaryText(QString(), Style::TextStyle::caption, this);
    summary_->setWrapping(false);
    // The Minimum policy makes the text's preferred width its least width, so the layout cannot
    // squeeze the summary to give the advice more room.
    summary_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    titles->addWidget(summary_);
    share_ = new ShareBar(0, workflow.category, this);
    titles->addWidget(share_);
    auto* titleColumn = new QWidget(this);
    titleColumn->setLayout(titles);
    titles->setContentsMargins(0, 0, 0, 0);
    titleColumn->setMinimumWidth(Style::scaled(150));
    row->addWidget(titleColumn, 0, Qt::AlignVCenter);
    advice_ = new WorkflowStyle::AdviceLabel(WorkflowAdvice(workflow), 8, Style::TextStyle::callout, this);
    row->addWidget(advice_, 1, Qt::AlignVCenter);
    row->addWidget(
        new SymbolView(QStringLiteral("chevron.right"), QSize(10, 14), QSizeF(7, 11), TextTone::tertiary(), this), 0,
        Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Fills the summary, share, advice and spoken name, which were built empty or provisional, by
    // the same path that later reports use.
    setWorkflow(workflow, observedMinutes);
  }

  // Refers to the row's own copy, which setWorkflow replaces; a caller that needs the value for
  // longer has to copy it.
  const WorkflowReport::Workflow& workflow() const { return workflow_; }

  // The figures on screen and the spoken name are renewed together, so a screen reader does not
  // hear an older duration or advice than the one shown.
  void setWorkflow(const WorkflowReport::Workflow& workflow, int observedMinutes) {
    workflow_ = workflow;
    setAccessibleNameIfChanged(*this, WorkflowsSection::rowLabel(workflow));
    summary_->setText(WorkflowsSection::sessionSummary(workflow));
    share_->setFilled(WorkflowsSection::shareBarWidth(workflow.minutes, observedMinutes));
    advice_->setAdvice(WorkflowAdvice(workflow));
  }

  QSize sizeHint() const override { return layout()->sizeHint(); }
  QSize minimumSizeHint() const override { return layout()->minimumSize(); }
  // The advice wraps, so a narrower row may need more height. Passing on the layout's height for a
  // given width lets the surrounding list make that room.
  bool hasHeightForWidth() const override { return layout()->hasHeightForWidth(); }
  int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const SurfaceLook look = RowSurface{radius, false}.look(SurfaceEnvironment::of(*this, context_));
    paintSurfaceFills(painter, bounds, radius, look);
    paintSurfaceStroke(painter, bounds, radius, look);
    // The ring sits half a unit inside the edge, and its radius shrinks by the same half, from 10
    // to 9.5, so its corners stay parallel to the row's.
    if (hasFocus()) paintFocusRing(painter, palette(), bounds.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5);
  }

 private:
  WorkflowReport::Workflow workflow_;
  const ViewContext* context_;
  TextView* summary_;
  ShareBar* share_;
  WorkflowStyle::AdviceLabel* advice_;
};

}  // namespace

// Any value other than the missing extension gets the shorter sentence, including the one for a
// desktop that does tell. Callers therefore check for that value first, as setInputs does.
QString WorkflowsSection::untoldFrontNote(FrontTelling telling) {
  if (telling == FrontTelling::untoldWithoutShellExtension) {
    return QStringLiteral(
        "This desktop does not tell apps which one is in front, so the minutes you work in an app are not "
        "recorded as a kind of work until you turn on the Tidewatcher front window extension in Extensions.");
  }
  return QStringLiteral(
      "This desktop does not tell apps which one is in front, so the minutes you work in an app are not recorded "
      "as a kind of work.");
}

// The list is built on the first call and then shared by reference. The limits it quotes, such as
// 5 minutes, 20% or 2 GB, are plain text, so a change to the rules they describe has to be carried
// over here by hand.
const QStringList& WorkflowsSection::helpParagraphs() {
  static const QStringList paragraphs{
      QStringLiteral("Tidewatcher recognises programs from their app identity, the app's own declared category, or "
                     "where they run (a game library folder only suggests a game). For workflows it notes which app "
                     "is in front and how long since your last input; it never looks at documents, window titles, "
                     "web pages or what you type."),
      QStringLiteral("A workflow minute is the work of the app you're using: the one in front while you're at the "
                     "computer (keyboard, mouse or trackpad input within the last 5 minutes). While you're away, only "
                     "heavy work running on its own counts: a recognised program using at least half of one core (a "
                     "build, render or export), or a game or local AI model holding at least 20% of installed RAM "
                     "(2 GB or more). Open but idle apps don't count. Sessions start after 3 such minutes and "
                     "continue across up to 5 others. Two kinds of unattended work at once are Mixed activity, never "
                     "counted twice."),
      QStringLiteral("The assessment is the whole computer's memory pressure during that work, not caused by one app. "
                     "App footprints don't add up to installed RAM, and swap in use isn't current swapping. It needs "
                     "at least 1 h with known pressure across 2 sessions."),
      QStringLiteral("These are heuristics, not validated intent detection. A program's category can be changed in "
                     "its details (What's Using RAM and CPU?); that applies from then on."),
  };
  return paragraphs;
}

// With 90 minutes, one session and two summarized days, the text is the duration, then "1
// session", then "plus 2 older days", separated by dots. No sessions reads as "0 sessions", while
// no older days leaves that part out.
QString WorkflowsSection::sessionSummary(const WorkflowReport::Workflow& workflow) {
  const std::size_t sessions = workflow.sessions.size();
  QString text =
      Format::duration(double(workflow.minutes) * 60) + QStringLiteral(" · ") +
      (sessions == 1 ? QStringLiteral("1 session") : QString::number(sessions) + QStringLiteral(" sessions"));
  if (workflow.summarizedDays >= 1) {
    text += QStringLiteral(" · plus ") + QString::number(workflow.summarizedDays) +
            (workflow.summarizedDays == 1 ? QStringLiteral(" older day") : QStringLiteral(" older days"));
  }
  return text;
}

QString WorkflowsSection::periodNote(const Inputs& inputs) {
  // One period, one total: workflows observed over all of the recorded time (the two apart by less than
  // what their texts round away, a minute, or an hour from ten hours up) read as the header writes it,
  // not rounded a second time from their whole minutes.
  double observed = double(inputs.report.observedMinutes) * 60;
  if (inputs.recordedSeconds) {
    // The tolerance follows the size of the observed time. At 125 minutes, 7500 s, a recorded 7530
    // s is within the minute and replaces it; 7600 s is not, and the observed value stays. At 11
    // hours, a recorded time up to just under an hour away is taken.
    const double unit = observed >= 10 * 3600 ? 3600 : 60;
    if (std::abs(observed - *inputs.recordedSeconds) < unit) observed = *inputs.recordedSeconds;
  }
  QString note =
      QStringLiteral("Observed ") + Format::duration(observed) + QStringLiteral(" in this period, idle time included.");
  // Added only when the period begins before the first observation, since only then is there
  // earlier time to explain. The optional is tested before it is read, so a report without a first
  // observation simply skips the sentence.
  if (inputs.report.firstObserved && inputs.period.start < *inputs.report.firstObserved) {
    note += QStringLiteral(" Workflows are recognised from the app you're using since ") +
            inputs.dates.dayAndTime(*inputs.report.firstObserved) + QStringLiteral("; earlier time isn't inferred.");
  }
  return note + QStringLiteral(" The overall RAM assessment below covers all recorded time in the period.");
}

// Gives a length from 0 to shareBarLength. With a length of 140, 30 of 120 minutes give 35, while
// 1 of 600 would give about 0.2 and is raised to 3 so that it can be seen. A share of zero stays
// empty, a share above 1 fills the track, and fewer than 1 observed minute counts as a share of
// zero, which avoids the division.
double WorkflowsSection::shareBarWidth(int minutes, int observedMinutes) {
  const double share = observedMinutes >= 1 ? double(minutes) / double(observedMinutes) : 0;
  if (share > 1) return shareBarLength;
  return std::max(share * shareBarLength, share > 0 ? 3.0 : 0.0);
}

// The same title, duration and advice lookups as the visible row, joined with commas for a screen
// reader, but without the session count.
QString WorkflowsSection::rowLabel(const WorkflowReport::Workflow& workflow) {
  return WorkflowStyle::title(workflow.category) + QStringLiteral(", ") +
         Format::duration(double(workflow.minutes) * 60) + QStringLiteral(", ") +
         WorkflowStyle::adviceWords(WorkflowAdvice(workflow));
}

// Builds what stays for the section's whole life: the header, the help button with its popover,
// and the list that holds the rows. Whatever depends on the data is left to setInputs, which must
// come last because it adds rows to the list and places views below the header.
WorkflowsSection::WorkflowsSection(Inputs inputs, const ViewContext* context, QWidget* parent)
    : SectionCard(context, parent, pageCardInset), dates_(inputs.dates), context_(context) {
  column()->setSpacing(14);
  auto* header = new AdvisorSectionHeader(QStringLiteral("Your Workflows"), QStringLiteral("square.stack.3d.up"),
                                          AdvisorTint::workflows,
                                          QStringLiteral("The work you do in the apps you use, and how RAM kept up "
                                                         "during it"),
                                          this);
  helpButton_ = new SymbolButton(QStringLiteral("questionmark.circle"), QSize(18, 18), QSizeF(14, 14),
                                 TextTone::secondary(), this);
  helpButton_->setToolTip(QStringLiteral("How workflows are recognised"));
  helpButton_->setAccessibleName(QStringLiteral("How workflows are recognised"));
  header->setAccessory(helpButton_);
  column()->addWidget(header);
  helpPopover_ = new Popover(helpContent(), QStringLiteral("Your workflows"), this);
  connect(helpButton_, &SymbolButton::clicked, this, [this] { setShowsHelp(!showsHelp_); });
  // Keeps the flag right when the popover closes without the button. If it stayed true, the next
  // click would ask to hide a popover that is already gone instead of showing it.
  connect(helpPopover_, &Popover::closed, this, [this] { showsHelp_ = false; });
  list_ = new QWidget(this);
  auto* list = new QVBoxLayout(list_);
  list->setContentsMargins(0, 0, 0, 0);
  list->setSpacing(6);
  setInputs(inputs);
}

// Safe to call repeatedly with new inputs: views still needed are kept and given new values, and
// the others are retired.
void WorkflowsSection::setInputs(const Inputs& inputs) {
  dates_ = inputs.dates;
  const WorkflowReport& report = inputs.report;
  // The sentence that stands for the list while nothing is observed, or for an empty list.
  QString message;
  // Zero observed minutes means either that recognition has had no time yet or that app usage is
  // off. The message differs, but both cases hide the bar, the rows and the period note.
  if (report.observedMinutes == 0) {
    state_ = inputs.appUsageIncluded ? State::learning : State::off;
    message = inputs.appUsageIncluded
                  ? QStringLiteral(
                        "Learning: workflows appear here after a few minutes of work in a recognised app "
                        "while Tidewatcher runs.")
                  : QStringLiteral(
                        "Workflows are recognised from app usage. Turn on Include app usage above to start; "
                        "nothing is recorded until then.");
  } else {
    state_ = State::workflows;
    // Time was observed but no work was recognised: the state is still workflows, so the bar shows
    // the idle remainder and this sentence stands in for the rows.
    if (report.workflows.empty()) {
      message = QStringLiteral("No sustained work recognised yet in ") +
                Format::duration(double(report.observedMinutes) * 60) + QStringLiteral(" observed.");
    }
  }
  const bool observed = state_ == State::workflows;

  if (!observed) {
    // The member is set to null in the same step that gives up the view, so the ordering below and
    // the next call both see it as absent.
    retireView(std::exchange(timeBar_, nullptr));
    retireView(std::exchange(periodNote_, nullptr));
  } else {
    if (!timeBar_) timeBar_ = new WorkflowTimeBar(report, this);
    timeBar_->setReport(report);
    if (!periodNote_) periodNote_ = secondaryText(QString(), Style::TextStyle::caption, this);
    periodNote_->setText(periodNote(inputs));
  }
  // While nothing is observed, the rows are matched against an empty list, which removes those
  // left from an earlier report.
  const std::vector<WorkflowReport::Workflow> shown =
      observed ? report.workflows : std::vector<WorkflowReport::Workflow>{};
  if (rows_.sync(
          shown, [](const WorkflowReport::Workflow& workflow) { return workflow.category; },
          [this, &report](const WorkflowReport::Workflow& workflow) {
            auto* row = new WorkflowRow(workflow, report.observedMinutes, context_, list_);
            // The workflow is read from the row at the click, not captured when the row is made,
            // so a row updated since then opens with its newest figures.
            connect(row, &QAbstractButton::clicked, this, [this, row] { openDetails(row->workflow()); });
            return static_cast<QAbstractButton*>(row);
          },
          [&report](QAbstractButton* row, const WorkflowReport::Workflow& workflow) {
            // The rows are held as QAbstractButton because WorkflowRow is local to this source
            // file. The function above creates nothing else, so the cast back is valid.
            static_cast<WorkflowRow*>(row)->setWorkflow(workflow, report.observedMinutes);
          })) {
    // Needed only when the matching reports a change; otherwise the rows already stand in the
    // report's order.
    placeInOrder(*static_cast<QBoxLayout*>(list_->layout()), 0, rows_.views());
  }
  if (message.isEmpty()) {
    retireView(std::exchange(message_, nullptr));
  } else {
    if (!message_) message_ = secondaryText(QString(), Style::TextStyle::callout, this);
    message_->setText(message);
  }
  // A desktop that tells which app is in front needs no note. Otherwise the note is created once,
  // and its text is replaced only when the reason has changed.
  if (inputs.desktopFront == FrontTelling::told) {
    retireView(std::exchange(frontNote_, nullptr));
  } else if (!frontNote_) {
    frontNote_ = secondaryText(untoldFrontNote(inputs.desktopFront), Style::TextStyle::callout, this);
  } else if (frontNote_->text() != untoldFrontNote(inputs.desktopFront)) {
    frontNote_->setText(untoldFrontNote(inputs.desktopFront));
  }
  // Below the header: the desktop's limit, the bar, the rows (with the empty list's sentence) and the
  // note; or the sentence alone while nothing is observed.
  std::vector<QWidget*> order;
  if (frontNote_) order.push_back(frontNote_);
  if (timeBar_) order.push_back(timeBar_);
  if (observed) order.push_back(list_);
  if (message_) order.push_back(message_);
  if (periodNote_) order.push_back(periodNote_);
  // The list widget itself is never retired, so it has to be hidden when it has no rows; a hidden
  // widget takes neither space nor spacing in the layout. This also covers the states in which it
  // is left out of the order.
  list_->setVisible(observed && !rows_.empty());
  // Placing starts at index 1 because the header holds index 0.
  placeInOrder(*column(), 1, order);
}

// A sheet over the window, as tall as its content, cut to what the screen's available height leaves
// beside its frame and then scrolled. It belongs to the window, so a section rebuilt for the next report leaves it open
// with the workflow it was opened with.
void WorkflowsSection::openDetails(const WorkflowReport::Workflow& workflow) {
  // An earlier sheet is removed first, so the section has at most one open; with none, the delete
  // does nothing.
  delete sheet_;
  selected_ = workflow;
  auto* sheet = new QDialog(window());
  sheet->setWindowModality(Qt::WindowModal);
  sheet->setWindowTitle(WorkflowStyle::title(workflow.category));
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(sheet);
  scroll->setFrameShape(QFrame::NoFrame);
  // Scrolls with the keys after a click; Tab goes to the controls, not to a nameless stop.
  scroll->setFocusPolicy(Qt::ClickFocus);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The callback for closing captures the sheet and not the section, so it still works when the
  // section has been replaced while the sheet is open.
  detailView_ = new WorkflowDetailView(
      workflow, dates_, [sheet] { sheet->reject(); }, context_);
  scroll->setWidget(detailView_);
  layout->addWidget(scroll);
  // The section is the connection's receiver, so Qt drops the connection if the section goes
  // first, and the sheet can then finish without touching a deleted object.
  connect(sheet, &QDialog::finished, this, [this] { selected_.reset(); });
  sheet->setAttribute(Qt::WA_DeleteOnClose);
  sheet_ = sheet;
  closeOnCloseKey(*sheet);
  // The view is sized to its content before it is measured. With no margins and no frame around
  // it, that size is also the ideal size of the sheet.
  detailView_->adjustSize();
  QSize ideal = detailView_->size();
  WindowFit::place(*sheet, ideal, std::nullopt, window());
  // Cut to the screen, the sheet scrolls: it widens by the scroll bar, which would otherwise cover its
  // right edge (the tiles, Done).
  if (sheet->height() < ideal.height()) {
    ideal.rwidth() += scroll->verticalScrollBar()->sizeHint().width();
    WindowFit::place(*sheet, ideal, std::nullopt, window());
  }
  // Returns at once instead of waiting for the sheet to close, which is why the selection is
  // cleared in the finished handler.
  sheet->open();
}

// Rejecting ends the sheet by the same path as its own closing callback, so the selection is
// cleared here too. Without a sheet, nothing happens.
void WorkflowsSection::closeDetails() {
  if (sheet_) sheet_->reject();
}

// The flag is what the help button toggles, so it is set here together with the popover and also
// covers calls that do not come from the button.
void WorkflowsSection::setShowsHelp(bool shows) {
  showsHelp_ = shows;
  if (shows) {
    helpPopover_->showBelow(*helpButton_);
  } else {
    helpPopover_->hide();
  }
}

QWidget* WorkflowsSection::helpContent() {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(8);
  column->addWidget(new TextView(QStringLiteral("Your workflows"), Style::TextStyle::headline, content));
  for (const QString& paragraph : helpParagraphs()) {
    auto* text = new TextView(paragraph, Style::TextStyle::callout, content);
    text->setWrapping(true);
    column->addWidget(text);
  }
  // The order matters: wrapped paragraphs have a height only for a known width, so the width is
  // fixed first and the filled column is then measured at that width. A paragraph added after this
  // point would not be counted in the height.
  const int width = Style::scaled(400);
  content->setFixedWidth(width);
  content->setFixedHeight(column->totalHeightForWidth(width));
  return content;
}

}  // namespace tw
