/*
 * Lays out an orange card with one line per attention notice, above a caption and a help button
 * that toggles a popover. New notices or a new review action rebuild the lines, and a line whose
 * notice id is still present is reused. Each line keeps its own copy of the notice and reaches
 * back to the view for the callbacks and the view context. Icons refresh on a path of their own: a
 * change of the context or a new revision of the icon cache makes the lines fetch their images
 * again.
 */
#include "ui/panel/AttentionNoticesView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

#include "processes/ForeignText.h"
#include "sampling/Format.h"
#include "ui/kit/AccessibleElement.h"
#include "ui/kit/AppIconCache.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/Popover.h"
#include "ui/kit/Style.h"
#include "ui/kit/Surfaces.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

using Style::NamedColor;
using Style::TextStyle;

constexpr int kIconSide = 16;
// Four hours (4 × 3600 s). Here it only supplies the duration in the tooltip; the hiding itself is
// left to the callback behind "Expected for now".
constexpr double kSnoozeSeconds = 14400;

// Replaces only the alpha, so the light and the dark variant each keep their own shade of orange.
Style::AdaptiveColor orangeAt(double opacity) {
  const auto& orange = Style::color(NamedColor::orange);
  QColor light = orange.light;
  QColor dark = orange.dark;
  light.setAlphaF(float(opacity));
  dark.setAlphaF(float(opacity));
  return {light, dark};
}

CardSurface noticeCard() { return {10, orangeAt(0.09), orangeAt(0.32), orangeAt(0.12)}; }

// The program's icon, 16 × 16.
class IconView final : public QWidget {
 public:
  explicit IconView(QWidget* parent) : QWidget(parent) { setFixedSize(Style::scaled(QSize(kIconSide, kIconSide))); }

  void setImage(const QImage& image) {
    image_ = image;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // Stretches the image over the whole widget, so an image of another pixel size still fills the
    // icon's square.
    painter.drawImage(QRectF(rect()), image_);
  }

 private:
  QImage image_;
};

// A program without an icon key (a background executable, a simulator) takes the generic icon
// without asking the cache, so no load ever starts for it.
QImage iconFor(const AttentionNotice& notice, const ViewContext* context) {
  const QString key = notice.app.iconBundleID();
  AppIconCache* cache = context ? context->appIconCache() : nullptr;
  if (key.isEmpty() || !cache) return AppIconCache::genericApplicationIcon();
  return cache->icon(key);
}

QWidget* helpContent() {
  const int width = Style::scaled(380);
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(8);
  auto* title = new TextView(QStringLiteral("Needs attention"), TextStyle::headline, content);
  layout->addWidget(title);
  for (const QString& paragraph : AttentionNotice::helpParagraphs()) {
    auto* text = new TextView(paragraph, TextStyle::callout, content);
    text->setWrapping(true);
    layout->addWidget(text);
  }
  // Wrapped paragraphs have a definite height only once the width is known, so the width is chosen
  // first and the layout then asked for its height. At a scale of 1 the content is 380 wide, which
  // leaves 348 for text between the two margins of 16.
  content->setFixedSize(width, layout->totalHeightForWidth(width));
  return content;
}

}  // namespace

// One notice's row. It sits in a box inside the owning view and reads the callbacks and the
// context through the owner at the moment it needs them, so it holds no copies that could go
// stale.
class AttentionNoticesView::Line final : public QWidget {
 public:
  Line(AttentionNoticesView& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    kind_ =
        new SymbolView(QStringLiteral("cpu"), QSize(16, 16), QSizeF(13, 13), TextTone::of(NamedColor::orange), this);
    icon_ = new IconView(this);
    sentence_ = new TextView(QString(), TextStyle::callout, this);
    sentence_->setWrapping(true);
    sentence_->setMaximumLines(2);
    // The line's name speaks the sentence.
    hideFromAccessibility(*sentence_);
    hideFromAccessibility(*icon_);
    review_ = new QPushButton(QStringLiteral("Review…"), this);
    review_->setObjectName(QStringLiteral("review"));
    expected_ = new QPushButton(QStringLiteral("Expected for now"), this);
    expected_->setObjectName(QStringLiteral("expected"));
    expected_->setToolTip(plainToolTip(expectedToolTip()));
    for (QPushButton* button : {review_, expected_}) {
      button->setFont(Style::font(TextStyle::subheadline, *button));
      button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    layout->addWidget(kind_, 0, Qt::AlignVCenter);
    layout->addWidget(icon_, 0, Qt::AlignVCenter);
    // The only item with a stretch factor: the sentence takes the width that the icons and the
    // fixed-size buttons leave, and wraps within it.
    layout->addWidget(sentence_, 1);
    layout->addWidget(review_, 0, Qt::AlignVCenter);
    layout->addWidget(expected_, 0, Qt::AlignVCenter);
    // The callback is looked up at the click, not captured here, so a later replacement takes
    // effect at once and an empty one makes the click do nothing.
    connect(review_, &QPushButton::clicked, this, [this] {
      if (owner_.onReview_) owner_.onReview_(notice_);
    });
    connect(expected_, &QPushButton::clicked, this, [this] {
      if (owner_.onExpected_) owner_.onExpected_(notice_);
    });
  }

  const QString& id() const { return notice_.id; }

  // Serves new and reused lines alike, so everything that depends on the notice must be set here;
  // anything left out would keep the previous notice's value on a reused line. The notice is
  // stored first because refreshIcon() reads the stored copy.
  void present(const AttentionNotice& notice, bool reviewable) {
    notice_ = notice;
    kind_->setSymbol(kindSymbol(notice.kind));
    sentence_->setText(notice.sentence());
    review_->setVisible(reviewable);
    review_->setToolTip(plainToolTip(reviewToolTip(notice)));
    setAccessibleName(spokenLine(notice));
    refreshIcon();
  }

  void refreshIcon() { icon_->setImage(iconFor(notice_, owner_.context_)); }

 private:
  AttentionNoticesView& owner_;
  AttentionNotice notice_;
  SymbolView* kind_;
  IconView* icon_;
  TextView* sentence_;
  QPushButton* review_;
  QPushButton* expected_;
};

AttentionNoticesView::AttentionNoticesView(const ViewContext* context, QWidget* parent)
    : QWidget(parent), context_(context) {
  auto* card = new SurfaceView(noticeCard(), context, this);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(card);

  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(12, 9, 12, 9);
  layout->setSpacing(6);
  linesBox_ = new QWidget(card);
  auto* linesLayout = new QVBoxLayout(linesBox_);
  linesLayout->setContentsMargins(0, 0, 0, 0);
  linesLayout->setSpacing(6);
  layout->addWidget(linesBox_);

  auto* helpLine = new QWidget(card);
  auto* helpLayout = new QHBoxLayout(helpLine);
  helpLayout->setContentsMargins(0, 0, 0, 0);
  helpLayout->setSpacing(4);
  auto* caption = new TextView(QStringLiteral("Measured observations, not a diagnosis."), TextStyle::caption, helpLine);
  caption->setTone(TextTone::secondary());
  helpButton_ = new SymbolButton(QStringLiteral("questionmark.circle"), QSize(16, 16), QSizeF(12, 12),
                                 TextTone::secondary(), helpLine);
  helpButton_->setToolTip(QStringLiteral("When these notices appear"));
  helpButton_->setAccessibleName(QStringLiteral("When these notices appear"));
  helpLayout->addWidget(caption, 0, Qt::AlignVCenter);
  helpLayout->addWidget(helpButton_, 0, Qt::AlignVCenter);
  helpLayout->addStretch(1);
  layout->addWidget(helpLine);

  helpPopover_ = new Popover(helpContent(), QStringLiteral("Needs attention"), this);
  connect(helpButton_, &SymbolButton::clicked, this, [this] { setShowsHelp(!showsHelp_); });
  // The popover can also close without the button. Clearing the flag here keeps it true to the
  // screen; otherwise the next click would count as a request to close and open nothing.
  connect(helpPopover_, &Popover::closed, this, [this] { showsHelp_ = false; });
  if (context_) connect(context_, &ViewContext::changed, this, &AttentionNoticesView::followIconCache);
  // Called once by hand, since the context signals only later changes and the cache it already has
  // must be followed too.
  followIconCache();
}

AttentionNoticesView::~AttentionNoticesView() = default;

void AttentionNoticesView::setNotices(const std::vector<AttentionNotice>& notices) {
  // An unchanged list leaves the lines alone, which spares the layout work when the same notices
  // are set again.
  if (notices == notices_) return;
  notices_ = notices;
  rebuildLines();
}

// Whether the review button shows is decided when a line is presented, so the lines must be
// presented again after the action is set or cleared.
void AttentionNoticesView::setOnReview(Action onReview) {
  onReview_ = std::move(onReview);
  rebuildLines();
}

// Needs no rebuild: the button is there with or without an action, and the click reads the current
// one.
void AttentionNoticesView::setOnExpected(Action onExpected) { onExpected_ = std::move(onExpected); }

void AttentionNoticesView::setShowsHelp(bool shows) {
  if (shows == showsHelp_) return;
  // The flag changes before the popover does, so a closed signal that arrives while it is being
  // hidden merely clears a flag already cleared.
  showsHelp_ = shows;
  if (shows) {
    // Copied at each opening, so the popover takes the colours the view has now, not those it had
    // at construction.
    helpPopover_->setPalette(palette());
    helpPopover_->showBelow(*helpButton_);
  } else {
    helpPopover_->hide();
  }
}

void AttentionNoticesView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Only the first show may open the help by itself; hiding and showing the view again does not
  // bring it back.
  if (shownOnce_) return;
  shownOnce_ = true;
  if (helpInitiallyShown_) setShowsHelp(true);
}

// Matches existing lines to the notices by id and puts them in the notices' order. With lines A
// and B and notices B and C, B is taken out of the map and reused, C gets a new line, and A, still
// in the map, is deleted.
void AttentionNoticesView::rebuildLines() {
  std::map<QString, Line*> previous;
  for (Line* line : lines_) previous.emplace(line->id(), line);
  auto* layout = static_cast<QVBoxLayout*>(linesBox_->layout());
  std::vector<Line*> lines;
  for (const AttentionNotice& notice : notices_) {
    Line* line = nullptr;
    if (auto found = previous.find(notice.id); found != previous.end()) {
      line = found->second;
      previous.erase(found);
      // A reused line leaves its old slot and is appended again below, so the layout order ends up
      // equal to the notice order even when the notices were only reshuffled.
      layout->removeWidget(line);
    } else {
      line = new Line(*this, linesBox_);
    }
    line->present(notice, bool(onReview_));
    layout->addWidget(line);
    lines.push_back(line);
  }
  // What remains in the map matched no notice. Deleting a widget also takes it out of its layout.
  for (auto& [id, line] : previous) delete line;
  lines_ = std::move(lines);
}

// The context may come to offer a different cache, or none. The old connection is dropped first,
// so revisions of a cache no longer in use do not refresh the icons. The refresh at the end runs
// even when the cache is the same.
void AttentionNoticesView::followIconCache() {
  AppIconCache* cache = context_ ? context_->appIconCache() : nullptr;
  if (cache != followedCache_) {
    disconnect(cacheConnection_);
    followedCache_ = cache;
    if (cache)
      cacheConnection_ = connect(cache, &AppIconCache::revisionChanged, this, &AttentionNoticesView::refreshIcons);
  }
  refreshIcons();
}

void AttentionNoticesView::refreshIcons() {
  for (Line* line : lines_) line->refreshIcon();
}

QString AttentionNoticesView::kindSymbol(AttentionNotice::Kind kind) {
  // Any kind other than memory gets the processor symbol; reviewToolTip() splits the kinds the
  // same way, so a new kind needs a look at both.
  return kind == AttentionNotice::Kind::memory ? QStringLiteral("memorychip") : QStringLiteral("cpu");
}

QString AttentionNoticesView::reviewToolTip(const AttentionNotice& notice) {
  const QString sort = notice.kind == AttentionNotice::Kind::memory ? QStringLiteral("RAM") : QStringLiteral("CPU");
  return QStringLiteral("Open ") + ForeignText::isolated(notice.name) +
         QStringLiteral(
             "'s details in What's Using RAM and CPU?, with this warning. All Programs then lists "
             "everything, sorted by ") +
         sort + u'.';
}

QString AttentionNoticesView::expectedToolTip() {
  return QStringLiteral("Hide this notice until this episode ends, for ") + Format::duration(kSnoozeSeconds) +
         QStringLiteral(" at most.");
}

// Becomes the line's accessible name. It has to carry the full sentence, because the text widget
// that shows it is hidden from accessibility.
QString AttentionNoticesView::spokenLine(const AttentionNotice& notice) {
  return QStringLiteral("Needs attention: ") + notice.sentence();
}

}  // namespace tw
