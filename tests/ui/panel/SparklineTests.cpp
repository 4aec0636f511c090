/*
 * Checks two history graphs, one that stands still and one that slides left as samples arrive. The
 * static functions are tested without a widget: samples become smoothed heights, then points
 * measured back from the right edge, then, for the still graph, a cubic path. The flowing graph is
 * also driven as a widget through setInputs, where sample time, interval, visibility and the
 * animation flag decide whether a slide starts, carries on or jumps to its end. That widget test
 * is a sequence, in which a step depends on the offset the one before it left.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainterPath>
#include <cmath>
#include <limits>

#include "PaintCounter.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/FlowingSparkline.h"
#include "ui/panel/Sparkline.h"

namespace tw {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The size is asserted first because the loop indexes both lists by the length of one. A fatal
// failure returns from this helper only, so a table loop calling it goes on to its next case.
void expectNear(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i)
    EXPECT_NEAR(actual[i], expected[i], 1e-12) << what << " [" << i << "]";
}

TEST(SparklineTest, StillSmoothingLeavesMissingNeighboursOut) {
  struct Case {
    std::string what;
    std::vector<double> values;
    std::vector<double> smoothed;
  };
  // The fractions follow from weights 1, 4, 6, 4, 1 centred on the value, divided by the sum of
  // the weights that have a neighbour. The first of the five is (6·0.1 + 4·0.2 + 1·0.3) / 11 = 1.7
  // / 11. Clamping comes first, so -1, 2, NaN is smoothed as 0, 1, 0 and its middle is 6 / 14.
  const std::vector<Case> cases{
      {"empty", {}, {}},
      {"a lone value stays", {0.4}, {0.4}},
      {"both ends and the middle", {0.1, 0.2, 0.3, 0.4, 0.5}, {1.7 / 11, 3.2 / 15, 0.3, 5.8 / 15, 4.9 / 11}},
      {"clamped before smoothing; not finite is 0", {-1, 2, kNaN}, {4.0 / 11, 6.0 / 14, 4.0 / 11}},
  };
  for (const Case& c : cases) expectNear(Sparkline::smoothed(c.values), c.smoothed, c.what);
}

TEST(SparklineTest, StillPointsPutTheNewestOnTheRightEdgeWithMargins) {
  // 150 values of 0.5: a flat line at half height from edge to edge.
  const std::vector<QPointF> full = Sparkline::stillPoints(std::vector<double>(150, 0.5), 150, {298, 36});
  // 150 slots span 149 steps, so a step is 298 / 149 = 2 and the oldest value lands on 0.
  ASSERT_EQ(full.size(), 150u);
  EXPECT_DOUBLE_EQ(full.front().x(), 0);
  EXPECT_DOUBLE_EQ(full.back().x(), 298);
  EXPECT_DOUBLE_EQ(full.front().y(), 18);
  // Not yet full: starts part-way across; 0 and 1 sit on the margins.
  const std::vector<QPointF> part = Sparkline::stillPoints({1, 1, 1, 0, 0, 0}, 11, {100, 36});
  // Eleven slots make steps of 10, and six values reach five steps back from the right edge, to
  // 50. Three equal values at either end fill the smoothing window of the end points, which
  // therefore stay exactly 1 and 0.
  ASSERT_EQ(part.size(), 6u);
  EXPECT_DOUBLE_EQ(part.front().x(), 50);
  EXPECT_DOUBLE_EQ(part.front().y(), 0.75);
  EXPECT_DOUBLE_EQ(part.back().x(), 100);
  EXPECT_DOUBLE_EQ(part.back().y(), 35.25);
  EXPECT_EQ(Sparkline::stillPoints({0.5}, 150, {100, 36}).size(), 1u) << "a lone point at the right edge";
  EXPECT_TRUE(Sparkline::stillPoints({}, 150, {100, 36}).empty());
  // A single slot leaves no step to divide the width into, so even a present value gives no
  // points.
  EXPECT_TRUE(Sparkline::stillPoints({0.5}, 1, {100, 36}).empty());
  EXPECT_TRUE(Sparkline::stillPoints({0.5}, 150, {0, 36}).empty());
}

// Every cubic segment stays within the heights of its two ends.
::testing::AssertionResult staysInsideItsBand(const std::vector<QPointF>& points) {
  const QPainterPath path = Sparkline::smoothPath(points);
  // A path is one move followed by three elements per cubic: two controls and an end. The list
  // must hold at least one point, since size() - 1 would wrap on an empty one.
  if (path.elementCount() != 1 + 3 * static_cast<int>(points.size() - 1))
    return ::testing::AssertionFailure() << "elements " << path.elementCount();
  for (std::size_t k = 0; k + 1 < points.size(); ++k) {
    // Element 0 is the move, so segment k starts at 1 + 3k; segment 2 has its controls at 7 and 8
    // and its end at 9.
    const int at = 1 + 3 * static_cast<int>(k);
    const QPointF p0 = points[k];
    const QPointF p1 = path.elementAt(at);
    const QPointF p2 = path.elementAt(at + 1);
    const QPointF p3 = path.elementAt(at + 2);
    if (p3 != points[k + 1]) return ::testing::AssertionFailure() << "segment " << k << " ends elsewhere";
    // The slack absorbs rounding, which matters for a level segment, where low and high would
    // otherwise coincide.
    const double low = std::min(p0.y(), p3.y()) - 1e-9;
    const double high = std::max(p0.y(), p3.y()) + 1e-9;
    for (int i = 0; i <= 64; ++i) {
      const double t = i / 64.0;
      const double u = 1 - t;
      const double y = u * u * u * p0.y() + 3 * u * u * t * p1.y() + 3 * u * t * t * p2.y() + t * t * t * p3.y();
      if (y < low || y > high)
        return ::testing::AssertionFailure() << "segment " << k << " leaves its band at t " << t << ": " << y;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(SparklineTest, SmoothPathNeverOvershootsItsPoints) {
  const std::vector<std::vector<QPointF>> cases{
      {{0, 0}, {1, 10}, {2, 10.5}, {3, 0}, {4, 0}, {5, 9}},
      {{0, 5}, {1, 5}, {2, 5}},
      {{0, 0}, {10, 1}, {11, 30}, {12, 31}, {40, 0}},
      {{0, 36}, {1, 0}, {2, 36}, {3, 0}},
      {{0, 1}, {0, 5}, {1, 2}},  // a repeated x gives slope 0
  };
  for (const auto& points : cases) EXPECT_TRUE(staysInsideItsBand(points));
  EXPECT_TRUE(Sparkline::smoothPath({}).isEmpty());
  // isEmpty() is also true of a path that holds only a move, so the lone point is checked by
  // element count and position.
  const QPainterPath lone = Sparkline::smoothPath({{3, 4}});
  EXPECT_EQ(lone.elementCount(), 1);
  EXPECT_EQ(lone.currentPosition(), QPointF(3, 4));
}

TEST(SparklineTest, AccessibilityValueNamesTheUnclampedRange) {
  EXPECT_EQ(Sparkline::accessibilityValue({}), "No data yet");
  EXPECT_EQ(Sparkline::accessibilityValue(std::vector<double>(150, 0.5)), "Between 50% and 50%");
  // The ends are the extremes of the unsmoothed samples, held to 0 and 100%: 1.4 reads as 100% and
  // -0.3 as 0%. Smoothing would have brought the first value down to 6.8 / 11, about 62%.
  EXPECT_EQ(Sparkline::accessibilityValue({1.4, 0.2, -0.3}), "Between 0% and 100%");
  ViewContext context;
  Sparkline graph(&context);
  graph.setAccessibilityName(QStringLiteral("CPU"));
  EXPECT_EQ(graph.accessibleName(), "CPU history");
  EXPECT_EQ(graph.accessibleDescription(), "No data yet");
  RingBuffer<double> history(150);
  history.append(0.25);
  graph.setHistory(history);
  EXPECT_EQ(graph.accessibleDescription(), "Between 25% and 25%");
}

TEST(FlowingSparklineTest, SamplesPerMinuteShowOneMinuteAcross) {
  // The count is 60 / interval, but 20 s gives 4 rather than 3. Zero, negative and NaN intervals
  // fall back to 30, the count for 2 s.
  const std::vector<std::pair<double, int>> cases{{1, 60}, {2, 30}, {5, 12}, {20, 4}, {0, 30}, {-2, 30}, {kNaN, 30}};
  for (const auto& [interval, steps] : cases)
    EXPECT_EQ(FlowingSparkline::samplesPerMinute(interval), steps) << interval;
}

TEST(FlowingSparklineTest, PointsCountAndPositionsAnimatedAndNot) {
  struct Case {
    std::size_t values;
    bool animated;
    std::size_t points;
    double newestX;
    double oldestX;
  };
  // Width 120 at 2 s: 30 steps of 4.
  for (const Case c : {Case{100, true, 33, 124, -4}, Case{100, false, 32, 120, -4}, Case{5, true, 5, 124, 108},
                       Case{5, false, 5, 120, 104}, Case{1, false, 1, 120, 120}}) {
    // An animated graph places its newest point one step past the right edge, at 124, to slide it
    // into view; otherwise it sits on 120. Older points are kept back to -4, which takes 33 points
    // from 124 and 32 from 120. That spare step on the left keeps the line reaching the edge when
    // a slide starts at offset 4.
    const std::vector<QPointF> points =
        FlowingSparkline::points(std::vector<double>(c.values, 0.5), c.animated, 2, {120, 36});
    ASSERT_EQ(points.size(), c.points) << c.values << " animated " << c.animated;
    EXPECT_DOUBLE_EQ(points.back().x(), c.newestX);
    EXPECT_DOUBLE_EQ(points.front().x(), c.oldestX);
    EXPECT_DOUBLE_EQ(points.back().y(), 18);
  }
  EXPECT_TRUE(FlowingSparkline::points({0.5}, true, 2, {0, 36}).empty());
  EXPECT_TRUE(FlowingSparkline::points({}, true, 2, {120, 36}).empty());
}

// Smoothing looks only at a value and the two before it, so a later sample does not reshape the
// part of the line already drawn while it slides.
TEST(FlowingSparklineTest, TrailingSmoothingThenClamping) {
  // 0, (2·0 + 1) / 3, (0 + 2 + 1) / 4, then clamped: 1.5 and −1 are drawn at the edges.
  const std::vector<QPointF> points = FlowingSparkline::points({0, 1, 1, 4, kNaN, -8}, false, 2, {120, 36});
  ASSERT_EQ(points.size(), 6u);
  const auto heightOf = [](double v) { return 36 - (0.75 + 34.5 * v); };
  // With weights 1, 2, 1 the fourth value is (1 + 2·1 + 4) / 4 = 1.75 and the fifth, taking NaN as
  // 0, is (1 + 2·4 + 0) / 4 = 2.25, so both clamp to 1. Clamping the 4 beforehand would have made
  // the fifth 0.75.
  const std::vector<double> expected{heightOf(0), heightOf(1.0 / 3), heightOf(0.75),
                                     heightOf(1), heightOf(1),       heightOf(0)};
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(points[i].y(), expected[i], 1e-12) << i;
}

TEST(FlowingSparklineTest, ASampleOneIntervalLaterContinuesTheSlide) {
  struct Case {
    std::optional<double> previous;
    std::optional<double> next;
    double interval;
    bool continues;
  };
  // The gap between samples must lie strictly between 0.4 and 1.8 intervals: at 2 s, 0.8 and 3.6
  // are refused while 0.81 and 3.59 pass. A missing time or a zero interval never continues.
  for (const Case c : {Case{100, 102, 2, true}, Case{100, 100.5, 2, false}, Case{100, 104, 2, false},
                       Case{0, 0.8, 2, false}, Case{0, 3.6, 2, false}, Case{0, 0.81, 2, true}, Case{0, 3.59, 2, true},
                       Case{std::nullopt, 102, 2, false}, Case{100, std::nullopt, 2, false}, Case{100, 102, 0, false}})
    EXPECT_EQ(FlowingSparkline::continues(c.previous, c.next, c.interval), c.continues)
        << c.previous.value_or(-1) << " → " << c.next.value_or(-1) << " at " << c.interval;
}

TEST(FlowingSparklineTest, TheSlideKeepsOneStepPerInterval) {
  using Slide = FlowingSparkline::Slide;
  // A new sample moves the points one step left, so a continuing slide starts at current + 4 to
  // keep the line where it was, held to 0 to 4. From -1 it starts at 3 and covers 7 at 2 per
  // second, hence 3.5 s; from 2 it would start at 6 and is held to 4.
  struct Case {
    double current;
    bool continuing;
    Slide slide;
  };
  // Step 4 at 2 s.
  for (const Case c : {Case{-1, false, {0, -4, 2}}, Case{-1, true, {3, -4, 3.5}}, Case{-4, true, {0, -4, 2}},
                       Case{-6, true, {0, -4, 2}}, Case{0, true, {4, -4, 4}}, Case{2, true, {4, -4, 4}}})
    EXPECT_EQ(FlowingSparkline::slide(4, c.current, c.continuing, 2), c.slide) << c.current << " " << c.continuing;
}

TEST(FlowingSparklineTest, OnlyAVisibleAnimatedGraphSlides) {
  const Style::AdaptiveColor tint = Style::alertColor(AlertLevel::none);
  const std::vector<double> values(40, 0.5);
  FlowingSparkline graph(nullptr);
  graph.resize(120, 36);
  // Hidden: no slide, the end state at once.
  graph.setInputs(values, 100, 2, tint, true);
  EXPECT_FALSE(graph.isSliding());
  EXPECT_DOUBLE_EQ(graph.offset(), -4);
  graph.show();
  std::vector<double> more = values;
  more.push_back(0.7);
  graph.setInputs(more, 102, 2, tint, true);
  EXPECT_TRUE(graph.isSliding());
  EXPECT_DOUBLE_EQ(graph.offset(), 0) << "continues from the end of the last slide";
  // The next sample's values, then its time, as the sections hand them over.
  more.push_back(0.6);
  graph.setInputs(more, 102, 2, tint, true);
  EXPECT_TRUE(graph.isSliding());
  // This test runs on real time, and half a pixel allows a quarter of a second at 2 pixels per
  // second.
  EXPECT_NEAR(graph.offset(), 0, 0.5) << "new values alone leave the slide running";
  graph.setInputs(more, 104, 2, tint, true);
  EXPECT_TRUE(graph.isSliding());
  EXPECT_NEAR(graph.offset(), 4, 0.5) << "picks the running slide up where it had got to";
  // Reduced motion: the newest sample on the right edge, nothing moves.
  more.push_back(0.2);
  graph.setInputs(more, 106, 2, tint, false);
  EXPECT_FALSE(graph.isSliding());
  // Without animation the newest point is already placed on the edge, so the resting offset is 0;
  // with animation it is placed a step beyond and rests at -4.
  EXPECT_DOUBLE_EQ(graph.offset(), 0);
  graph.setInputs(more, 106, 2, tint, true);
  graph.hide();
  EXPECT_FALSE(graph.isSliding()) << "hiding the panel ends the slide";
  EXPECT_DOUBLE_EQ(graph.offset(), -4);
}

TEST(FlowingSparklineTest, TheSlideDrawsAtEachDevicePixelAndNotBetween) {
  FlowingSparkline graph(nullptr);
  graph.resize(120, 36);
  graph.show();
  double now = 50;
  // The time source is replaced before the first inputs, so that the slide starts at 50 and the
  // times below are exact.
  graph.motion().setTimeSource([&now] { return now; });
  test::PaintCounter paints(graph);
  paints.take();
  // Step 4 at 2 s, not continuing: from 0 to -4 in 2 s, one pixel every half second.
  graph.setInputs(std::vector<double>(40, 0.5), 100, 2, Style::alertColor(AlertLevel::none), true);
  ASSERT_TRUE(graph.isSliding());
  EXPECT_EQ(paints.take(), 1) << "the new sample";
  // A frame is painted, or put on screen at once over the graph's kept ground.
  struct Step {
    double at;
    bool draws;
    double offset;
  };
  // A frame is due when the offset has passed another whole pixel since the last one drawn: -0.98
  // has not, -1 has, and -3.8 has because -3 was passed on the way. The offset itself moves on
  // even when nothing is drawn.
  for (const Step step : {Step{0.2, false, -0.4}, Step{0.49, false, -0.98}, Step{0.5, true, -1}, Step{0.9, false, -1.8},
                          Step{1.0, true, -2}, Step{1.9, true, -3.8}, Step{2.0, true, -4}}) {
    now = 50 + step.at;
    const int frames = graph.motion().frames();
    graph.motion().advance();
    EXPECT_EQ(paints.take() > 0 || graph.motion().frames() > frames, step.draws) << step.at;
    EXPECT_NEAR(graph.offset(), step.offset, 1e-9) << step.at;
  }
  EXPECT_FALSE(graph.isSliding()) << "the end is drawn, and the slide stops";
}

}  // namespace
}  // namespace tw
