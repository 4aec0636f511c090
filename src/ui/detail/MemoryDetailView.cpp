/*
 * Switches a stack between a program list that stays alive and a page made anew for each program
 * or notice shown. Requests from the focus, clicks on a row and the way back all end in
 * setSelectedProgram, which compares page identities, replaces the page when they differ and
 * leaves the visible change to switchTo. Requests made before the first show wait for showEvent.
 * The latest snapshot is kept here, because the list and the current page both need it, and so
 * does a page made later.
 */
#include "ui/detail/MemoryDetailView.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

#include "ui/detail/ProgramListView.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/MemoryDetailFocus.h"
#include "ui/kit/ReadingOrder.h"
#include "ui/kit/Style.h"
#include "ui/kit/ViewContext.h"

namespace tw {

MemoryDetailView::MemoryDetailView(MemoryDetailFocus *focus, const ViewContext *context, QWidget *parent)
    : QWidget(parent),
      focus_(focus),
      context_(context),
      stack_(new QStackedWidget(this)),
      list_(new ProgramListView(context, stack_)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(stack_);
  stack_->addWidget(list_);
  // As wide as its text needs at the desktop's font; the list scrolls below any height.
  setMinimumSize(Style::scaled(600), 520);
  list_->onOpenProgram = [this](const QString &key) { openProgram(key); };
  if (focus_) {
    // Before the first show a request is not applied here; showEvent then picks up what the focus
    // holds.
    connect(focus_, &MemoryDetailFocus::tokenChanged, this, [this] {
      if (appeared_) applyFocus();
    });
  }
}

MemoryDetailView::~MemoryDetailView() = default;

void MemoryDetailView::setSnapshot(const std::optional<MemoryUsageSnapshot> &snapshot) {
  // Every tick brings the same reading until the next process pass.
  if (snapshot == snapshot_) return;
  snapshot_ = snapshot;
  list_->setSnapshot(snapshot);
  if (page_) page_->setSnapshot(snapshot);
}

// A notice changes the identity even for the same program: key "a" gives "a", and with a notice of
// id "7" it gives "a7", so the page is made again with its warning.
std::optional<QString> MemoryDetailView::pageID() const {
  if (!selectedProgram_) return std::nullopt;
  return *selectedProgram_ + (reviewNotice_ ? reviewNotice_->id : QString());
}

// The notice counts only for the program it was opened with, not for another one selected while it
// is still kept.
std::optional<AttentionNotice> MemoryDetailView::warning() const {
  if (reviewNotice_ && reviewProgram_ == selectedProgram_) return reviewNotice_;
  return std::nullopt;
}

bool MemoryDetailView::isFading() const { return fade_ && fade_->state() == QAbstractAnimation::Running; }

void MemoryDetailView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Runs once per view; spontaneous events come from the window system, as when a minimised window
  // is restored.
  if (appeared_ || event->spontaneous()) return;
  appeared_ = true;
  // Set before the focus is applied, so that a request's own sort order wins.
  list_->setSort(MemoryUsageSnapshot::Sort::ram);
  applyFocus();
}

void MemoryDetailView::applyFocus() {
  if (!focus_ || focus_->token() < 1) return;
  if (!focus_->program()) {
    list_->setSort(focus_->sort());
    list_->setSearch(focus_->search());
    list_->setFilter(focus_->filter());
    // Dropped with the selection, so that opening the same program later shows no old warning.
    reviewNotice_.reset();
    setSelectedProgram(std::nullopt, false);
    return;
  }
  QString key = *focus_->program();
  const std::optional<AttentionNotice> &notice = focus_->notice();
  // A helper counted under its host opens the host's page.
  if (notice && snapshot_) key = snapshot_->groupID(*notice);
  if (notice) {
    // The list behind the page is reset to all programs, so that going back can find the notice's
    // row.
    list_->setSort(focus_->sort());
    list_->setSearch(QString());
    list_->setFilter(ProgramFilter::all());
    lastProgram_ = key;
  }
  // Both must be set before setSelectedProgram, which reads them through pageID and warning.
  reviewNotice_ = notice;
  reviewProgram_ = notice ? std::optional<QString>(key) : std::nullopt;
  setSelectedProgram(key, false);
}

void MemoryDetailView::openProgram(const QString &key) {
  lastProgram_ = key;
  setSelectedProgram(key, true);
}

void MemoryDetailView::goBack() {
  reviewNotice_.reset();
  setSelectedProgram(std::nullopt, true);
  if (!lastProgram_) return;
  // After the list is back in place.
  const QString key = *lastProgram_;
  // The zero timer runs once control is back in the event loop; with list_ as its context, the
  // call is dropped if the list is destroyed first.
  QTimer::singleShot(0, list_, [this, key] { list_->scrollToRow(key); });
}

void MemoryDetailView::setSelectedProgram(const std::optional<QString> &key, bool animated) {
  selectedProgram_ = key;
  const std::optional<QString> id = pageID();
  // The same page again, or the list while it is shown, changes nothing, so the page keeps its
  // state.
  if (id == shownPageID_) return;
  shownPageID_ = id;
  if (!key) {
    switchTo(list_, animated);
    // page_ is cleared before the page is retired, so setSnapshot can't reach it any more. On the
    // way back this runs inside that page's own onBack call.
    retireView(std::exchange(page_, nullptr));
    return;
  }
  // A new page (another program, or a new notice for the same one) is built
  // afresh, at its top.
  ProgramDetailView *old = page_;
  page_ = new ProgramDetailView(*key, pageServices_, warning(), context_, stack_);
  // Handed over directly, because setSnapshot passes on only changed readings.
  page_->setSnapshot(snapshot_);
  page_->onBack = [this] { goBack(); };
  stack_->addWidget(page_);
  switchTo(page_, animated);
  retireView(old);
  // Its first control takes the focus, so Escape goes back and a reader hears a control by its name.
  QWidget *first = nextTabStop(*page_, nullptr, true);
  (first ? first : page_)->setFocus();
}

void MemoryDetailView::switchTo(QWidget *incoming, bool animated) {
  if (fade_) {
    fade_->stop();
    delete fade_;
    fade_ = nullptr;
  }
  // A fade stopped midway does not emit finished, so its effect is removed here; otherwise that
  // widget would stay half transparent.
  for (int i = 0; i < stack_->count(); ++i) stack_->widget(i)->setGraphicsEffect(nullptr);
  stack_->setCurrentWidget(incoming);
  if (!animated || (context_ && context_->reduceMotion())) return;
  auto *effect = new QGraphicsOpacityEffect(incoming);
  effect->setOpacity(0);
  incoming->setGraphicsEffect(effect);
  fade_ = new QPropertyAnimation(effect, "opacity", this);
  fade_->setDuration(fadeMilliseconds);
  fade_->setStartValue(0.0);
  fade_->setEndValue(1.0);
  fade_->setEasingCurve(QEasingCurve::OutCubic);
  // Removing the effect also deletes it, as the widget owns it. fade_ itself stays until the next
  // switch, and isFading goes by its state.
  connect(fade_, &QPropertyAnimation::finished, incoming, [incoming] { incoming->setGraphicsEffect(nullptr); });
  fade_->start();
}

}  // namespace tw
