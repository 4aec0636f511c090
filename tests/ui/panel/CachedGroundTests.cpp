/*
 * Checks that the sliding graph and the gliding bars can be redrawn over a kept picture of what
 * lies beneath them and still look as if the window had been painted anew. MovingParts builds a
 * real window and holds the clock: a test takes a sample, moves the clock, lets events run and
 * grabs the screen. Changes around the two widgets must drop the kept ground at once, and the next
 * whole paint must take it again. Moving the window by one pixel is how the tests force such a
 * paint.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "PaintCounter.h"
#include "RenderHarness.h"
#include "sampling/RingBuffer.h"
#include "ui/kit/Backdrop.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ClusterBars.h"
#include "ui/panel/FlowingSparkline.h"
#include "ui/panel/PanelView.h"
#include "ui/panel/Sparkline.h"

namespace tw {
namespace {

// The panel's moving parts on its backdrop, on screen, with their motions on a clock the test sets.
class MovingParts {
 public:
  MovingParts() {
    auto* layout = new QVBoxLayout(&backdrop);
    layout->addWidget(new QLabel(QStringLiteral("CPU"), &backdrop));
    auto* row = new QWidget(&backdrop);
    auto* rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(3, 5, 3, 0);
    graph = new Sparkline(&context, row);
    graph->setTint(Style::alertColor(AlertLevel::none));
    rowLayout->addWidget(graph);
    layout->addWidget(row);
    bars = new ClusterBars(&context, &backdrop);
    bars->setFixedHeight(26);
    layout->addWidget(bars);
    flowing = graph->findChild<FlowingSparkline*>();
    // Both callbacks read `now` through `this`, so the object must stay where it was built. They
    // are set before the first sample so that the motions begin on the test's clock.
    flowing->motion().setTimeSource([this] { return now; });
    bars->motion().setTimeSource([this] { return now; });
    backdrop.setPalette(test::palette(test::Appearance::light));
    backdrop.resize(PanelView::panelWidth, 140);
    sample(0);
    backdrop.show();
    // The window handle exists once a native window is made, and exposure arrives through events.
    // The wait is limited to 100 rounds, so a window that is not exposed fails the expectation
    // below instead of hanging the test.
    for (int i = 0; i < 100 && !(backdrop.windowHandle() && backdrop.windowHandle()->isExposed()); ++i)
      QApplication::processEvents();
    EXPECT_TRUE(backdrop.windowHandle()->isExposed());
    settle();
  }

  // A sample two seconds after the last, taken now: the graph slides and the bars glide.
  void sample(int n) {
    if (history.values().empty())
      for (int i = 0; i < 40; ++i) history.append(0.3 + 0.01 * i);
    history.append(0.2 + 0.15 * (n % 4));
    graph->setHistory(history);
    graph->setMotion(SparklineMotion{100.0 + 2 * n, 2});
    std::vector<std::optional<double>> loads;
    // This is 7 * (n + core) modulo 10, in tenths: sample 0 begins 0, 0.7, 0.4 and sample 1 begins
    // 0.7, 0.4, 0.1. From one sample to the next a load changes by 0.7 or -0.3, at least 7.8 of
    // the 26 pixels, so all eight bars have a glide to make.
    for (int core = 0; core < 8; ++core) loads.emplace_back(((n + core) * 37 % 10) / 10.0);
    bars->setInputs(loads, Style::alertColor(AlertLevel::none), 2, true);
  }
  // Moves both motions to `seconds` on their clock.
  void advanceTo(double seconds) {
    // The clock has to move first, since the motions read it through their time source.
    now = seconds;
    flowing->motion().advance();
    bars->motion().advance();
  }
  // Moves both motions `seconds` on and returns how fast the graph slid meanwhile, in pixels a second.
  double speedOver(double seconds) {
    // The offset falls while the graph slides, hence start minus end.
    const double from = flowing->offset();
    advanceTo(now + seconds);
    settle();
    return (from - flowing->offset()) / seconds;
  }
  static void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  QImage screen() { return backdrop.screen()->grabWindow(backdrop.winId()).toImage(); }
  // Qt doesn't paint what lies beneath a widget with this attribute, so the widget must fill all
  // its pixels itself. That makes the attribute a sign that a ground is kept.
  bool groundsKept() const {
    return flowing->testAttribute(Qt::WA_OpaquePaintEvent) && bars->testAttribute(Qt::WA_OpaquePaintEvent);
  }

  // Declared before the backdrop so that it outlives it. The backdrop owns the graph and the bars
  // as child widgets; the pointers below are borrowed.
  ViewContext context;
  Backdrop backdrop{Backdrop::Kind::panel, &context};
  Sparkline* graph = nullptr;
  FlowingSparkline* flowing = nullptr;
  ClusterBars* bars = nullptr;
  RingBuffer<double> history{150};
  // The tests take sample 1 at this time, which is why they compute a frame's moment as 10 +
  // pixels / speed.
  double now = 10;
};

TEST(CachedGroundTest, FramesRepaintTheMovingPartsAloneAndLookAsAWholeRepaintDoes) {
  MovingParts parts;
  ASSERT_TRUE(parts.groundsKept()) << "the first whole paint keeps what lies under each part";
  test::PaintCounter backdropPaints(parts.backdrop);
  test::PaintCounter graphPaints(*parts.flowing);
  test::PaintCounter barPaints(*parts.bars);
  parts.sample(1);
  ASSERT_TRUE(parts.flowing->isSliding());
  ASSERT_TRUE(parts.bars->isGliding());
  MovingParts::settle();
  const double speed = parts.speedOver(0.5);
  ASSERT_GT(speed, 0);
  // Frames at whole device pixels from where the slide began, as its pacing draws them: each shows.
  const int framesBefore = parts.flowing->motion().frames();
  QImage shown = parts.screen();
  // Cutting to a whole number and adding 2 lands more than one and at most two pixels beyond the
  // frame at 10.5 s. At 5 pixels a second, 2.5 becomes 2 and then 4, reached at 10.8 s.
  const int first = static_cast<int>(0.5 * speed) + 2;
  for (const int pixels : {first, first + 2}) {
    parts.advanceTo(10 + pixels / speed);
    MovingParts::settle();
    const QImage next = parts.screen();
    EXPECT_FALSE(next == shown) << pixels << " pixels on, the frame did not reach the screen";
    shown = next;
  }
  EXPECT_EQ(parts.flowing->motion().frames() - framesBefore, 2);
  EXPECT_EQ(graphPaints.take(), 1) << "after the slide's first frame the graph is put on screen without a repaint";
  EXPECT_GT(barPaints.take(), 1);
  EXPECT_EQ(backdropPaints.take(), 0) << "the backdrop under the moving parts is not painted again";
  // The clock stands still from here on, so this image and the one after the whole repaint show
  // the same moment and can be compared exactly.
  const QImage frame = parts.screen();

  // The same moment painted whole, everything beneath drawn again: a move of the window lets the
  // kept grounds go without changing what the window shows.
  parts.backdrop.move(parts.backdrop.pos() + QPoint(1, 0));
  // No event has been processed since the move, so the grounds must go with the move itself and
  // not wait for the next paint.
  EXPECT_FALSE(parts.groundsKept());
  MovingParts::settle();
  EXPECT_GT(backdropPaints.take(), 0);
  EXPECT_TRUE(parts.groundsKept());
  const QImage whole = parts.screen();
  ASSERT_EQ(frame.size(), whole.size());
  EXPECT_TRUE(frame == whole) << "a frame over the kept ground differs from the whole paint";
}

// The largest difference of any channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
  // A common format makes the channels comparable. The loops run over the size of `a`, so `b` must
  // be at least as large.
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  int largest = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int column = 0; column < x.width(); ++column) {
      const QRgb p = x.pixel(column, row);
      const QRgb q = y.pixel(column, row);
      for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)})
        largest = std::max(largest, std::abs(d));
    }
  return largest;
}

TEST(CachedGroundTest, TheGraphMovedByWholePixelsLooksAsTheGraphDrawnInPlace) {
  MovingParts parts;
  parts.sample(1);
  MovingParts::settle();
  const double from = parts.flowing->offset();
  const double speed = parts.speedOver(0.5);
  ASSERT_GT(speed, 0);
  // Two device pixels beyond that frame, counted from where the slide began.
  const int pixels = static_cast<int>(0.5 * speed) + 2;
  parts.advanceTo(10 + pixels / speed);
  MovingParts::settle();
  // One unit of offset is one pixel and the slide is even, so the speed measured over the first
  // half second predicts this later position.
  ASSERT_NEAR(parts.flowing->offset(), from - pixels, 1e-6);
  ASSERT_TRUE(parts.flowing->isSliding());
  // The graph alone: the bars beside it are drawn where their own pacing last put them.
  const QRect area(parts.flowing->mapTo(&parts.backdrop, QPoint(0, 0)), parts.flowing->size());
  const QImage frame = parts.screen().copy(area);
  // This draws the widgets afresh, whereas screen() reads back what was put on the display.
  const QImage inPlace = test::grab(parts.backdrop, 1).copy(area);
  ASSERT_EQ(frame.size(), area.size());
  ASSERT_EQ(inPlace.size(), area.size());
  EXPECT_EQ(largestDifference(frame, inPlace), 0);
}

TEST(CachedGroundTest, WhatCanChangeTheGroundLetsItGo) {
  struct Case {
    const char* what;
    std::function<void(MovingParts&)> change;
  };
  const std::vector<Case> cases = {
      {"the window resized", [](MovingParts& p) { p.backdrop.resize(p.backdrop.width(), p.backdrop.height() + 20); }},
      {"a row it lies in moved",
       [](MovingParts& p) { p.graph->parentWidget()->move(p.graph->parentWidget()->pos() + QPoint(0, 1)); }},
      {"the palette", [](MovingParts& p) { p.backdrop.setPalette(test::palette(test::Appearance::dark)); }},
      {"the view context", [](MovingParts& p) { p.context.setFlatSurfaces(!p.context.surfacesAreFlat()); }},
      {"another parent",
       [](MovingParts& p) {
         // The row moves together with the graph, so the graph keeps its direct parent and changes
         // a more distant one, while the bars change their own.
         auto* holder = new QWidget(&p.backdrop);
         auto* layout = new QVBoxLayout(holder);
         layout->addWidget(p.graph->parentWidget());
         layout->addWidget(p.bars);
         p.backdrop.layout()->addWidget(holder);
         holder->show();
       }},
  };
  for (const Case& c : cases) {
    MovingParts parts;
    ASSERT_TRUE(parts.groundsKept()) << c.what;
    c.change(parts);
    EXPECT_FALSE(parts.groundsKept()) << c.what;
    MovingParts::settle();
    EXPECT_TRUE(parts.groundsKept()) << c.what << ": kept again at the next whole paint";
  }
}

// A patch of colour drawn over whatever lies beneath it.
class Patch final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::magenta); }
};

TEST(CachedGroundTest, WhatLiesOverTheGraphOrClipsItStaysAsAWholeRepaintShowsIt) {
  struct Case {
    const char* what;
    std::function<void(MovingParts&)> place;
  };
  // The rectangle is in the parent's coordinates. A child added to a window already on screen
  // stays hidden until it is shown, and raising it puts it above its siblings.
  const auto patch = [](QWidget* parent, QRect where) {
    auto* cover = new Patch(parent);
    cover->setGeometry(where);
    cover->show();
    cover->raise();
  };
  const std::vector<Case> cases = {
      {"a widget of the backdrop raised over the graph's row",
       [&](MovingParts& p) { patch(&p.backdrop, QRect(p.graph->parentWidget()->geometry().center(), QSize(30, 12))); }},
      {"a widget of the graph's own container above it", [&](MovingParts& p) { patch(p.graph, QRect(40, 4, 20, 10)); }},
      {"the graph partly outside its row", [](MovingParts& p) { p.graph->move(-12, p.graph->y()); }},
  };
  for (const Case& c : cases) {
    MovingParts parts;
    // Placed and painted before the sample, so that the cover or the clipping is already there
    // when the slide begins.
    c.place(parts);
    MovingParts::settle();
    parts.sample(1);
    MovingParts::settle();
    // Frames one and two device pixels on, as the slide's pacing draws them.
    const double speed = parts.speedOver(0.001);
    // Counted after the short step that measures the speed, so the two frames below are the ones
    // compared.
    const int frames = parts.flowing->motion().frames();
    for (const int pixels : {1, 2}) {
      parts.advanceTo(10 + pixels / speed);
      MovingParts::settle();
    }
    EXPECT_EQ(parts.flowing->motion().frames() - frames, 2) << c.what;
    // The graph's row: the bars below are drawn where their own pacing last put them.
    const QRect row = parts.graph->parentWidget()->geometry();
    const QImage frame = parts.screen().copy(row);
    parts.backdrop.move(parts.backdrop.pos() + QPoint(1, 0));
    MovingParts::settle();
    EXPECT_TRUE(frame == parts.screen().copy(row)) << c.what << ": the frame drew over what lies above the graph";
  }
}

TEST(CachedGroundTest, ANewCoreCountDrawsNewTracks) {
  MovingParts parts;
  ASSERT_TRUE(parts.groundsKept());
  // The ground kept for eight bars doesn't fit four, so it must go as soon as the new loads are
  // set.
  parts.bars->setInputs(std::vector<std::optional<double>>(4, 0.5), Style::alertColor(AlertLevel::none), 2, true);
  EXPECT_FALSE(parts.bars->testAttribute(Qt::WA_OpaquePaintEvent));
  MovingParts::settle();
  const QImage four = parts.screen();
  parts.backdrop.move(parts.backdrop.pos() + QPoint(1, 0));
  MovingParts::settle();
  EXPECT_TRUE(four == parts.screen());
}

TEST(CachedGroundTest, AnOffscreenRenderOfTheWindowMatchesTheScreen) {
  MovingParts parts;
  ASSERT_TRUE(parts.groundsKept());
  // Both images are brought to a format without alpha, so just their colours are compared.
  const QImage rendered = test::grab(parts.backdrop, 1).convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(rendered == parts.screen().convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace tw
