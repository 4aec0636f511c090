/*
 * Checks the picture of readings made for a menu bar and the tray icon drawn from the same
 * readings. The tests build readings by hand and look at them as a list of parts with frames,
 * colours and opacities, as rendered layers, and as an image composed with an ink. Readings that
 * call for no attention give one template picture; the others give a plain and an alerts layer
 * with one layout, of which only the plain one takes the ink. One test counts the draw passes of a
 * monitor whose renderer can fail, and another saves images of the edge cases.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "RenderHarness.h"
#include "monitor/SystemMonitor.h"
#include "platform/fake/FakePlatform.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"
#include "ui/kit/Style.h"
#include "ui/panel/MenuBarLabelView.h"
#include "ui/panel/MenuBarRenderer.h"
#include "ui/panel/TrayIconDrawing.h"

namespace tw {
namespace {

using Layer = MenuBarLabelView::Layer;
using Part = MenuBarLabelView::Part;

// An empty value means that there is no reading, which is not the same as 0: it shows as "–"
// instead of a percentage. Attention is separate from the alert level, so a reading can ask for a
// dot while its value stays plain.
MenuBarReading reading(Metric metric, std::optional<double> value, AlertLevel alert = AlertLevel::none,
                       bool attention = false) {
  return {metric, value, alert, attention};
}

// The baseline without alerts or attention, in the order CPU, GPU, RAM. Tests that pick out a part
// by its index, or compare a list of texts, rely on such an order.
std::vector<MenuBarReading> normal() {
  return {reading(Metric::cpu, 0.23), reading(Metric::gpu, 0.04), reading(Metric::ram, 0.61)};
}

// The cases the picture is checked and rendered for.
struct PictureCase {
  // More than a title: it goes into the names of the saved images, so it has to be unique, and
  // OnlyAlertsMakeAComposedPicture picks the alerting cases by it.
  QString name;
  std::vector<MenuBarReading> readings;
  // The defaults of this field and the next let a case give only its name and readings; an
  // aggregate's values go in by position, so a case that sets the thermal level must spell out
  // showGauges too.
  bool showGauges = true;
  AlertLevel thermal = AlertLevel::none;
};

// The order counts: the composing test takes the case at index 1 as the CPU warning, so new cases
// belong at the end. A new case that alerts also has to be added to the names compared in
// OnlyAlertsMakeAComposedPicture, or it is expected to be a template.
std::vector<PictureCase> pictureCases() {
  return {
      {"all-normal", normal()},
      {"cpu-warning",
       {reading(Metric::cpu, 0.95, AlertLevel::warning), reading(Metric::gpu, 0.03), reading(Metric::ram, 0.61)}},
      {"memory-notice",
       {reading(Metric::cpu, 0.23), reading(Metric::gpu, 0.04), reading(Metric::ram, 0.61, AlertLevel::none, true)}},
      {"thermal-serious", normal(), true, AlertLevel::warning},
      {"missing-reading", {reading(Metric::cpu, 0.23), reading(Metric::gpu, std::nullopt), reading(Metric::ram, 0.61)}},
      {"gauges-off", normal(), false},
      {"value-1.3", {reading(Metric::cpu, 1.3), reading(Metric::gpu, 0.04), reading(Metric::ram, 0.61)}},
  };
}

// The index counts from 0 among the parts of this kind, not among the readings: with a CPU and a
// RAM reading, value 1 is the RAM figure. It gives nullptr when there are fewer parts of the kind.
// The pointer goes into the caller's vector, which must therefore be kept in a variable while the
// result is used.
const Part* find(const std::vector<Part>& parts, Part::Kind kind, int block) {
  int seen = 0;
  for (const Part& part : parts) {
    if (part.kind != kind) continue;
    if (seen++ == block) return &part;
  }
  return nullptr;
}

// Widths and drawn text depend on the fonts, so a failure here explains failures further down. It
// does not stop the other tests, and the one that saves images asserts it again for itself.
TEST(MenuBarImageTest, FontsResolve) { ASSERT_TRUE(test::fontsResolve()); }

TEST(MenuBarImageTest, EveryValueColumnIsAsWideAsOneHundredPercent) {
  const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  // Measured against an image, not a screen, so that the expected width comes from the same kind
  // of device as the picture is drawn on.
  const QFontMetricsF metrics(Style::systemFont(11, QFont::DemiBold, device), &device);
  EXPECT_EQ(MenuBarLabelView::valueColumnWidth(), std::ceil(metrics.horizontalAdvance(QStringLiteral("100%"))));

  const MenuBarLabelView withGauges{normal(), true, AlertLevel::none, Layer::all};
  const MenuBarLabelView without{normal(), false, AlertLevel::none, Layer::all};
  const double column = MenuBarLabelView::valueColumnWidth();
  // Each of the three blocks is a gauge 3 wide, a gap of 2 and the value column; two gaps of 6 lie
  // between the blocks. Without gauges both the 3 and the 2 go, which leaves 3 columns and the
  // same 2 gaps.
  EXPECT_DOUBLE_EQ(withGauges.width(), 3 * (3 + 2 + column) + 2 * 6);
  EXPECT_DOUBLE_EQ(without.width(), 3 * column + 2 * 6);
  // The width does not follow the values.
  const MenuBarLabelView other{
      {reading(Metric::cpu, 1.0), reading(Metric::gpu, std::nullopt), reading(Metric::ram, 0.0)},
      true,
      AlertLevel::none,
      Layer::all};
  EXPECT_DOUBLE_EQ(other.width(), withGauges.width());
}

TEST(MenuBarImageTest, BothPartialLayersShareOneLayout) {
  // One reading that alerts and one that only needs attention, so that both ways of getting into
  // the alerts layer are covered at once; the warning passed to the views below adds the
  // thermometer as a third.
  const std::vector<MenuBarReading> readings{reading(Metric::cpu, 0.95, AlertLevel::critical),
                                             reading(Metric::ram, 0.61, AlertLevel::none, true)};
  const auto plain = MenuBarLabelView{readings, true, AlertLevel::warning, Layer::plain}.parts();
  const auto alerts = MenuBarLabelView{readings, true, AlertLevel::warning, Layer::alerts}.parts();
  const auto all = MenuBarLabelView{readings, true, AlertLevel::warning, Layer::all}.parts();
  // The loop compares the lists by index, so a difference in length has to end the test before it
  // reads past the shorter one.
  ASSERT_EQ(plain.size(), alerts.size());
  ASSERT_EQ(plain.size(), all.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // A part that a layer does not draw still keeps its place in the list, with opacity 0. That
    // holds the layout still: were it left out, the parts after it could move and the two layers
    // would no longer fit over each other.
    EXPECT_EQ(plain[i].frame, alerts[i].frame);
    EXPECT_EQ(plain[i].frame, all[i].frame);
    // Each part is drawn by exactly one partial layer.
    EXPECT_EQ(plain[i].opacity + alerts[i].opacity, 1.0) << static_cast<int>(plain[i].kind);
  }
  // The light variant of the alert colour is expected even though the appearance is not known
  // here: the layer is rendered once and then used under either ink.
  const QColor red = Style::alertColor(AlertLevel::critical).light;
  const QColor orange = Style::alertColor(AlertLevel::warning).light;
  // The CPU reading alerts: in red, in the alerts layer only; its label stays plain.
  EXPECT_EQ(find(alerts, Part::Kind::value, 0)->color, red);
  EXPECT_EQ(find(alerts, Part::Kind::gaugeFill, 0)->color, red);
  EXPECT_EQ(find(plain, Part::Kind::value, 0)->opacity, 0);
  EXPECT_EQ(find(plain, Part::Kind::label, 0)->opacity, 1);
  // The RAM reading does not alert but needs attention: the value plain, an orange dot.
  EXPECT_EQ(find(plain, Part::Kind::value, 1)->opacity, 1);
  EXPECT_EQ(find(plain, Part::Kind::value, 1)->color, QColor(Qt::black));
  EXPECT_EQ(find(alerts, Part::Kind::attentionDot, 0)->color, orange);
  EXPECT_EQ(find(alerts, Part::Kind::thermometer, 0)->color, orange);
  EXPECT_EQ(find(plain, Part::Kind::thermometer, 0)->opacity, 0);
  // In the template layer everything is ink.
  for (const Part& part : all) {
    // Even the critical CPU value and the dot are opaque black here, so this layer cannot show an
    // alert by colour. Readings that alert need the other two layers for that.
    EXPECT_EQ(part.color, QColor(Qt::black));
    EXPECT_EQ(part.opacity, 1);
  }
}

TEST(MenuBarImageTest, TheDotSitsRightOfTheLabelAndTheGaugeStandsOnTheBottom) {
  const auto parts =
      MenuBarLabelView{{reading(Metric::ram, 1.3, AlertLevel::none, true), reading(Metric::gpu, std::nullopt)},
                       true,
                       AlertLevel::none,
                       Layer::all}
          .parts();
  const Part* label = find(parts, Part::Kind::label, 0);
  const Part* dot = find(parts, Part::Kind::attentionDot, 0);
  // The dot is 4 wide and ends 6 past the label's right edge, so 2 are left free between them.
  EXPECT_DOUBLE_EQ(dot->frame.right(), label->frame.right() + 6);
  EXPECT_DOUBLE_EQ(dot->frame.center().y(), label->frame.center().y() - 0.5);
  EXPECT_EQ(dot->frame.size(), QSizeF(4, 4));
  // Above 1: full and "100%"; no reading: empty and "–".
  EXPECT_EQ(find(parts, Part::Kind::gaugeFill, 0)->frame, QRectF(0, 3, 3, 16));
  EXPECT_EQ(find(parts, Part::Kind::value, 0)->text, "100%");
  // An empty gauge keeps its fill part at height 0 instead of dropping it, so the fill at index 1
  // is still the GPU's. The track checked below stays 16 high, as for a reading that is there.
  EXPECT_EQ(find(parts, Part::Kind::gaugeFill, 1)->frame.height(), 0);
  EXPECT_EQ(find(parts, Part::Kind::value, 1)->text, "–");
  EXPECT_EQ(find(parts, Part::Kind::gaugeTrack, 1)->frame.height(), 16);
}

TEST(MenuBarImageTest, OnlyAlertsMakeAComposedPicture) {
  MenuBarRenderer renderer;
  for (const PictureCase& c : pictureCases()) {
    SCOPED_TRACE(c.name.toStdString());
    // The name decides what is expected, not the fields, so the rule is not tested against a copy
    // of itself. The memory case shows that attention alone is enough for a composed picture, and
    // the 1.3 case that a value above 1 is not.
    const std::optional<MenuBarImage> image = renderer.render(c.readings, c.showGauges, c.thermal);
    ASSERT_TRUE(image);
    const bool alerting = c.name == "cpu-warning" || c.name == "memory-notice" || c.name == "thermal-serious";
    EXPECT_EQ(image->isTemplate(), !alerting);
    EXPECT_EQ(image->size().height(), 22);
    // The picture is 22 high in logical units whatever the screen; its pixels follow from the
    // ratio, for example 44 rows at a scale of 2.
    EXPECT_EQ(image->plain.devicePixelRatio(), MenuBarRenderer::screenScale());
    if (alerting) {
      EXPECT_EQ(image->alerts.size(), image->plain.size());
    }
  }
  // Nothing to draw yields no picture.
  EXPECT_EQ(renderer.render({}, true, AlertLevel::none), std::nullopt);
}

TEST(MenuBarImageTest, TheScaleIsTheLargestScreensOrTwoWithoutScreens) {
  // Two is only the answer for an empty list, not a lower limit: a single screen at 1 gives 1. In
  // the last list the largest scale stands in the middle, so neither the first nor the last entry
  // would pass.
  EXPECT_EQ(MenuBarRenderer::screenScale({}), 2);
  EXPECT_EQ(MenuBarRenderer::screenScale({1.0}), 1);
  EXPECT_EQ(MenuBarRenderer::screenScale({1.0, 2.0, 1.5}), 2);
}

// Counts pixels of one colour (within a tolerance, any coverage above half).
int count(const QImage& image, const QColor& color) {
  int n = 0;
  // Straight alpha is needed for the comparison: in a premultiplied image the channels are scaled
  // down by the coverage, and a partly covered edge pixel would look darker than its colour.
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb pixel = argb.pixel(x, y);
      // Each channel may be off by up to 23. For an ink of 20, 20, 20 that takes in 0 to 43, so
      // pure black counts as well.
      if (qAlpha(pixel) > 200 && std::abs(qRed(pixel) - color.red()) < 24 &&
          std::abs(qGreen(pixel) - color.green()) < 24 && std::abs(qBlue(pixel) - color.blue()) < 24)
        ++n;
    }
  return n;
}

TEST(MenuBarImageTest, ComposingTintsThePlainPartsAndKeepsTheAlertColours) {
  MenuBarRenderer renderer;
  const auto cpuWarning = pictureCases()[1];
  const MenuBarImage image = *renderer.render(cpuWarning.readings, true, AlertLevel::none);
  const QColor orange = Style::alertColor(AlertLevel::warning).light;
  const QImage onLight = MenuBarRenderer::composed(image, QColor(20, 20, 20));
  const QImage onDark = MenuBarRenderer::composed(image, QColor(240, 240, 240));
  EXPECT_GT(count(onLight, QColor(20, 20, 20)), 50);
  EXPECT_GT(count(onDark, QColor(240, 240, 240)), 50);
  // Pure black is within the tolerance of this colour, so the zero also proves that no plain part
  // was left in its untinted black.
  EXPECT_EQ(count(onDark, QColor(20, 20, 20)), 0);
  // The alert colour is the same under either ink: no new render pass for a new appearance.
  EXPECT_GT(count(onLight, orange), 20);
  // Equal counts, not just some orange in both: composing must not tint any of the alert pixels or
  // cover them with ink.
  EXPECT_EQ(count(onLight, orange), count(onDark, orange));
  EXPECT_EQ(onLight.devicePixelRatio(), image.plain.devicePixelRatio());
}

TEST(MenuBarImageTest, TheSpokenLabelsReadAsDesigned) {
  const std::vector<MenuBarReading> readings{reading(Metric::cpu, 0.95, AlertLevel::warning),
                                             reading(Metric::gpu, 0.03),
                                             reading(Metric::ram, 0.61, AlertLevel::none, true)};
  // The order is that of the readings, each followed by its own state, with the heat of the
  // computer at the end. An alert is spoken as "high" and attention as "needs attention", so
  // neither depends on seeing a colour or a dot.
  EXPECT_EQ(menuBarAccessibilityLabel(readings, AlertLevel::warning),
            "CPU 95%, high, GPU 3%, RAM 61% used, needs attention, Computer is hot");
  EXPECT_EQ(menuBarAccessibilityLabel({reading(Metric::cpu, std::nullopt)}, AlertLevel::none), "CPU unavailable");
}

// A renderer that fails when told to, to see the monitor try again.
class FlakyRenderer final : public MenuBarImageRenderer {
 public:
  bool fails = true;
  int passes = 0;
  std::optional<MenuBarImage> render(const std::vector<MenuBarReading>& readings, bool showGauges,
                                     AlertLevel thermalAlert) override {
    // Counted before the failure is decided, so a pass without a picture counts too. The test
    // below tells a retry from a skipped rebuild by this number.
    ++passes;
    if (fails) return std::nullopt;
    return MenuBarRenderer().render(readings, showGauges, thermalAlert);
  }
};

TEST(MenuBarImageTest, AMissingPictureIsDrawnAgainAtTheNextRebuild) {
  test::TempFolder data;
  // Each of these is built from the ones above it, so the order of the declarations matters; they
  // are destroyed in reverse, the monitor first and the folder last.
  FakePlatform platform(data.path(), Date{1'700'000'000}, 100);
  Settings settings(platform.userDefaults(), platform.notifications());
  SystemMonitor monitor(false, settings, SamplingSources::of(platform));
  int imageChanges = 0;
  // Connected before the renderer is set, so that the 2 changes expected below include what
  // setting it signals.
  QObject::connect(&monitor, &SystemMonitor::menuBarImageChanged, [&imageChanges] { ++imageChanges; });
  auto owned = std::make_unique<FlakyRenderer>();
  // Taken before the pointer is moved away: moving a unique_ptr leaves the object where it is, so
  // the test can still switch the failure off and read the count afterwards.
  FlakyRenderer& renderer = *owned;
  monitor.setMenuBarRenderer(std::move(owned));
  // Setting the renderer draws at once, without a call to rebuildLabel.
  EXPECT_EQ(renderer.passes, 1);
  EXPECT_FALSE(monitor.menuBarImage());

  // The readings are the same, but there is no picture yet: drawn again.
  renderer.fails = false;
  monitor.rebuildLabel();
  EXPECT_EQ(renderer.passes, 2);
  ASSERT_TRUE(monitor.menuBarImage());
  EXPECT_EQ(imageChanges, 2);

  // Once drawn, the same readings draw nothing.
  monitor.rebuildLabel();
  EXPECT_EQ(renderer.passes, 2);
  // The changed setting draws again by itself, as no rebuild is asked for here. With the readings
  // unchanged, it must be the gauges setting that makes the label count as different.
  settings.setShowGauges(false);
  EXPECT_EQ(renderer.passes, 3);
  EXPECT_EQ(monitor.lastLabelState()->showGauges, false);
}

// Puts the picture on a bar of the given colour with a margin of 8 at the sides and 4 above and
// below. Sizes are logical: a picture 22 high gives a strip 30 high, which is 60 pixels at a scale
// of 2. The ratio is set before the painter starts, so that it draws in logical units as well.
QImage strip(const QImage& picture, const QColor& ground) {
  const double scale = picture.devicePixelRatio();
  const QSizeF size = picture.deviceIndependentSize() + QSizeF(16, 8);
  QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(ground);
  QPainter painter(&image);
  painter.drawImage(QPointF(8, 4), picture);
  return image;
}

TEST(MenuBarImageTest, RendersOfTheEdgeCases) {
  ASSERT_TRUE(test::fontsResolve());
  const QColor lightBar(236, 236, 238);
  const QColor darkBar(30, 31, 35);
  for (const PictureCase& c : pictureCases()) {
    for (const double scale : {1.0, 2.0}) {
      // The layers are rendered one by one here instead of through render(), which takes no scale,
      // so that both scales are saved on any machine. Only the layer is changed between two calls,
      // which keeps the layout the same.
      MenuBarLabelView view{c.readings, c.showGauges, c.thermal, Layer::plain};
      const bool alerting = c.thermal != AlertLevel::none ||
                            std::any_of(c.readings.begin(), c.readings.end(), [](const MenuBarReading& r) {
                              return r.alert != AlertLevel::none || r.attention;
                            });
      MenuBarImage image;
      if (alerting) {
        image.plain = MenuBarRenderer::renderLayer(view, scale);
        view.layer = Layer::alerts;
        image.alerts = MenuBarRenderer::renderLayer(view, scale);
      } else {
        // Nothing alerts, so the one picture holds everything and the alerts image stays null, as
        // in a template.
        view.layer = Layer::all;
        image.plain = MenuBarRenderer::renderLayer(view, scale);
      }
      const QString suffix = QStringLiteral("@%1x.png").arg(scale);
      EXPECT_TRUE(test::saveArtifact(strip(MenuBarRenderer::composed(image, QColor(26, 26, 28)), lightBar), "panel",
                                     "menubar-" + c.name + "-light" + suffix));
      EXPECT_TRUE(test::saveArtifact(strip(MenuBarRenderer::composed(image, QColor(232, 232, 236)), darkBar), "panel",
                                     "menubar-" + c.name + "-dark" + suffix));
    }
    // The tray's colour need not follow the program's palette: each ink on each tray.
    for (const int side : {22, 44}) {
      for (const auto& [inkName, ink] :
           {std::pair{"dark-ink", QColor(26, 26, 28)}, std::pair{"light-ink", QColor(232, 232, 236)}}) {
        for (const auto& [trayName, ground] : {std::pair{"light-tray", lightBar}, std::pair{"dark-tray", darkBar}}) {
          QImage icon(side, side, QImage::Format_ARGB32_Premultiplied);
          icon.fill(ground);
          QPainter painter(&icon);
          TrayIconDrawing{c.readings, c.thermal, ink, c.showGauges}.paint(painter, QRectF(0, 0, side, side));
          // Ended before the image is saved, so that the painter has finished with it.
          painter.end();
          EXPECT_TRUE(test::saveArtifact(
              icon, "panel", QStringLiteral("tray-%1-%2-on-%3-%4px.png").arg(c.name, inkName, trayName).arg(side)));
        }
      }
    }
  }
}

// The HSL lightness from 0 to 1, the mean of the largest and the smallest channel. The light tray
// below comes to about 0.93 and the dark one to about 0.13. Alpha is ignored, which does no harm
// as the icons are filled with an opaque colour first.
double luminance(QRgb pixel) { return QColor(pixel).lightnessF(); }

// The gauges and figures read on a light and on a dark tray whichever ink the program's palette
// gives: a gauge's fill stands out from its empty track, a figure from the tray.
TEST(MenuBarImageTest, TheTrayIconReadsOnLightAndDarkTraysWhateverTheInk) {
  constexpr int side = 44;
  // The frames in parts() are in the drawing's own units; this turns them into pixels of the 44
  // pixel icon.
  constexpr double scale = side / TrayIconDrawing::side;
  const std::vector<MenuBarReading> readings{reading(Metric::cpu, 0.5), reading(Metric::gpu, 0.04),
                                             reading(Metric::ram, 0.61)};
  for (const QColor& ink : {QColor(26, 26, 28), QColor(232, 232, 236)}) {
    for (const QColor& ground : {QColor(236, 236, 238), QColor(30, 31, 35)}) {
      SCOPED_TRACE(QStringLiteral("ink %1 on %2").arg(ink.name(), ground.name()).toStdString());
      const auto draw = [&](bool gauges) {
        QImage icon(side, side, QImage::Format_ARGB32_Premultiplied);
        icon.fill(ground);
        QPainter painter(&icon);
        TrayIconDrawing{readings, AlertLevel::none, ink, gauges}.paint(painter, QRectF(0, 0, side, side));
        return icon;
      };
      const QImage gauges = draw(true);
      const TrayIconDrawing drawing{readings, AlertLevel::none, ink, true};
      const std::vector<TrayIconDrawing::Part> parts = drawing.parts();
      // The first track belongs to the CPU because that reading comes first in the list, and its
      // value of 0.5 is what the two sample points below are chosen for.
      const auto track = std::find_if(parts.begin(), parts.end(), [](const TrayIconDrawing::Part& p) {
        return p.kind == TrayIconDrawing::Part::Kind::gaugeTrack;
      });
      ASSERT_NE(track, parts.end());
      // The CPU gauge is half full: a quarter of the way down is empty, three quarters down full.
      const QRectF frame(track->frame.topLeft() * scale, track->frame.size() * scale);
      // Both points lie a quarter of the height away from the edge between full and empty, so
      // rounding to a pixel or a soft edge does not reach them.
      const QPoint empty = QPointF(frame.center().x(), frame.top() + frame.height() / 4).toPoint();
      const QPoint full = QPointF(frame.center().x(), frame.bottom() - frame.height() / 4).toPoint();
      EXPECT_GT(std::abs(luminance(gauges.pixel(full)) - luminance(gauges.pixel(empty))), 0.3);

      // Without gauges the figures show instead, standing out from the tray.
      const QImage figures = draw(false);
      int differing = 0;
      int standingOut = 0;
      for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
          // A comparison adds 0 or 1. This count shows that turning the gauges off really changes
          // the icon; the next one shows that what replaces them can be seen against the tray.
          differing += figures.pixel(x, y) != gauges.pixel(x, y);
          standingOut += std::abs(luminance(figures.pixel(x, y)) - ground.lightnessF()) > 0.4;
        }
      }
      // In whole numbers 44 * 44 / 10 is 193, so at least 194 of the 1936 pixels have to differ.
      EXPECT_GT(differing, side * side / 10);
      EXPECT_GT(standingOut, side * side / 10);
    }
  }
  QStringList texts;
  for (const TrayIconDrawing::Part& part : TrayIconDrawing{readings, AlertLevel::none, Qt::black, false}.parts()) {
    EXPECT_NE(part.kind, TrayIconDrawing::Part::Kind::gaugeTrack);
    if (part.kind == TrayIconDrawing::Part::Kind::figure) texts.append(part.text);
  }
  // The tray figures are whole percentages without a sign, 0.04 giving "4", in the order of the
  // readings.
  EXPECT_EQ(texts, QStringList({QStringLiteral("50"), QStringLiteral("4"), QStringLiteral("61")}));
}

}  // namespace
}  // namespace tw
