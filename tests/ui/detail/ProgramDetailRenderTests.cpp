/*
 * Builds program pages over the "panel-busy" scenario, brings each into one state, such as opened
 * from a notice, quit, renamed or with its picker open, and renders it. A page learns of its
 * program through setSnapshot, so a test can hand it an altered later reading without touching the
 * collector. Aliases and kinds go through the scenario's settings, which the page is given as a
 * service. Two tests go beyond pictures: one measures how focus is drawn, the other checks what
 * the page says at the moment its picker closes.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <algorithm>

#include "RenderHarness.h"
#include "ScenarioFixture.h"
#include "platform/fake/FakePlatform.h"
#include "processes/AppUsageCollector.h"
#include "settings/Settings.h"
#include "ui/detail/ProgramCategoryPicker.h"
#include "ui/detail/ProgramDetailView.h"
#include "ui/detail/ProgramEditingSection.h"
#include "ui/kit/AppIconCache.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/GlassControl.h"
#include "ui/kit/Popover.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ProgramBadgeLabel.h"

namespace tw {
namespace {

const QString area = QStringLiteral("detail");

// Pages of the busy desk at the memory window's size.
class ProgramDetailRenderTest : public ::testing::Test {
 protected:
  // The snapshot is asserted here because the tests dereference it without asking again.
  void SetUp() override {
    ASSERT_TRUE(test::fontsResolve());
    context.setAppIconCache(&cache);
    context.setReduceMotion(true);
    ASSERT_TRUE(busy.collector().snapshot());
  }

  // The services are plain pointers into the scenario, so the page must not outlive the fixture.
  // The warning is the notice the page was opened from; without one the page is opened as from the
  // list. The snapshot is set before the page shows, and the events then run so that callers find
  // it laid out.
  std::unique_ptr<ProgramDetailView> page(const QString& id, std::optional<AttentionNotice> warning = std::nullopt) {
    ProgramPageServices services{&busy.settings(), &busy.platform().processes(),
                                 &busy.platform().runningApplications()};
    auto view = std::make_unique<ProgramDetailView>(id, services, std::move(warning), &context);
    view->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    view->setSnapshot(busy.collector().snapshot());
    view->resize(760, 780);
    view->show();
    QCoreApplication::processEvents();
    return view;
  }
  // Finds a program's id by its name, for programs whose id is not simply that name. The first
  // match wins, and an unknown name gives an empty id, which callers assert against before they
  // open a page.
  QString groupOf(const QString& executableName) const {
    for (const MemoryUsageSnapshot::Group& group : busy.collector().snapshot()->groups) {
      if (group.app.name == executableName) return group.app.id;
    }
    return QString();
  }

  // Declared before the icon cache, which is built from this scenario's platform. The context,
  // which points to the cache, comes last and so is destroyed first.
  test::ScenarioFixture busy{QStringLiteral("panel-busy")};
  AppIconCache cache{busy.platform().appIcons(), busy.platform().processes(), nullptr};
  ViewContext context;
};

TEST_F(ProgramDetailRenderTest, APageReviewedFromACPUNotice) {
  const std::vector<AttentionNotice>& notices = busy.collector().attentionNotices();
  ASSERT_FALSE(notices.empty());
  const AttentionNotice& notice = notices.front();
  // The process of a notice may be grouped under another program than the one the notice names, so
  // the snapshot decides whose page to open.
  auto view = page(busy.collector().snapshot()->groupID(notice), notice);
  ASSERT_NE(view->banner(), nullptr);
  // Only the start is compared, so the test does not depend on which PID the scenario gives the
  // process.
  EXPECT_TRUE(view->bannerDetail()->text().startsWith("That process (PID "));
  test::renderAll(*view, area, QStringLiteral("program-notice"));
}

TEST_F(ProgramDetailRenderTest, AProgramThatQuit) {
  const QString id = groupOf(QStringLiteral("llama-server"));
  ASSERT_FALSE(id.isEmpty());
  auto view = page(id);
  MemoryUsageSnapshot later = *busy.collector().snapshot();
  later.date = later.date + 15;
  // The page keeps the id it was made with; once a later reading has no group of that id, it shows
  // the note on when the program was last seen.
  std::erase_if(later.groups, [&](const MemoryUsageSnapshot::Group& group) { return group.app.id == id; });
  view->setSnapshot(later);
  ASSERT_NE(view->lastSeenNote(), nullptr);
  test::renderAll(*view, area, QStringLiteral("program-quit"));
}

TEST_F(ProgramDetailRenderTest, ABackgroundProgramWithEndedProcesses) {
  const QString id = groupOf(QStringLiteral("llama-server"));
  ASSERT_FALSE(id.isEmpty());
  MemoryUsageSnapshot first = *busy.collector().snapshot();
  // Copied before the workers are added to the first reading, so the later one lacks them and they
  // count as ended.
  MemoryUsageSnapshot later = first;
  later.date = later.date + 15;
  for (MemoryUsageSnapshot::Group& group : first.groups) {
    if (group.app.id != id) continue;
    for (std::int32_t pid : {5231, 5232}) {
      // Each worker starts as a copy of the group's first process; the PID alone makes its
      // identity a different one.
      MemoryUsageSnapshot::Member worker = group.members.front();
      worker.identity.pid = pid;
      worker.footprint = 300'000'000;
      worker.cpu = 0.2;
      group.members.push_back(worker);
    }
    // The group carries its process count apart from its members, so the two are brought back in
    // step.
    group.processes = int(group.members.size());
  }
  ProgramPageServices services{&busy.settings(), &busy.platform().processes(), &busy.platform().runningApplications()};
  // Built by hand because page() would hand over the collector's own snapshot first. This page
  // must see the reading with the workers and then the one without: ended processes come from the
  // difference between the two.
  ProgramDetailView view(id, services, std::nullopt, &context);
  view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  view.setSnapshot(first);
  view.setSnapshot(later);
  view.resize(760, 780);
  view.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(view.state().ended().size(), 2u);
  test::renderAll(view, area, QStringLiteral("program-ended"));
}

// The kind badge is a button like the page's others: its focus shows as a ring in the focus colour round it, as
// the back button's does, not as a darker line under its capsule's border, in light and dark.
TEST_F(ProgramDetailRenderTest, TheKindBadgeShowsItsFocusAsTheOtherButtonsDo) {
  auto view = page(QStringLiteral("gimp"));
  QAbstractButton* kind = view->kindButton();
  ASSERT_NE(kind, nullptr);
  // A widget has the keyboard focus only while its window is active; without this the check of
  // hasFocus() below could fail.
  QApplication::setActiveWindow(view.get());
  // The pixels the focus draws nearer the focus colour, for each pixel of the button's half perimeter.
  const auto ring = [](QWidget& button) {
    // Taken from the button's own palette, so it follows the light or dark palette set on the
    // page.
    const QColor focus = Style::accentOfFocus(button.palette());
    const auto distance = [&focus](const QColor& c) {
      return std::abs(c.red() - focus.red()) + std::abs(c.green() - focus.green()) + std::abs(c.blue() - focus.blue());
    };
    button.clearFocus();
    QCoreApplication::processEvents();
    const QImage without = button.grab().toImage();
    // Focus is given as the Tab key would give it, since a control may draw its ring for the
    // keyboard only.
    button.setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_TRUE(button.hasFocus());
    const QImage with = button.grab().toImage();
    // Counts the pixels that come nearer the focus colour by at least 40, summed over three
    // channels: from 300 to 250 counts, from 300 to 270 does not.
    int drawn = 0;
    for (int y = 0; y < with.height(); ++y)
      for (int x = 0; x < with.width(); ++x)
        if (distance(without.pixelColor(x, y)) - distance(with.pixelColor(x, y)) >= 40) ++drawn;
    // Dividing by width plus height makes buttons of different sizes comparable. On a button of
    // 100 by 24, a line one pixel thick all the way round is 244 pixels and gives about 2, while a
    // line along the bottom edge alone gives about 0.8.
    return double(drawn) / (button.width() + button.height());
  };
  for (const test::Appearance appearance : {test::Appearance::light, test::Appearance::dark}) {
    SCOPED_TRACE(test::name(appearance).toStdString());
    view->setPalette(test::palette(appearance));
    QCoreApplication::processEvents();
    const double back = ring(*view->backButton());
    const double badge = ring(*kind);
    // The back button is the yardstick, so it must first show a ring itself; otherwise the badge
    // could pass against next to nothing. With 2 for the back button, the badge needs at least
    // 1.6.
    EXPECT_GT(back, 1);
    EXPECT_GE(badge, 0.8 * back) << "the badge's ring " << badge << ", the back button's " << back;
    test::saveArtifact(kind->grab().toImage(), area,
                       QStringLiteral("kind-badge-focused-") + test::name(appearance) + QStringLiteral(".png"));
  }
}

TEST_F(ProgramDetailRenderTest, ARenamedProgram) {
  // Both settings are stored under the program's id before the page is made, so the page starts
  // out with them.
  busy.settings().setAlias(QStringLiteral("code"), QStringLiteral("My Editor"));
  busy.settings().markAsUtility(QStringLiteral("code"));
  auto view = page(QStringLiteral("code"));
  ASSERT_NE(view->namedByYou(), nullptr);
  view->editing()->about()->setExpanded(true);
  QCoreApplication::processEvents();
  test::renderAll(*view, area, QStringLiteral("program-renamed"));
}

TEST_F(ProgramDetailRenderTest, ThePickerOpen) {
  auto view = page(QStringLiteral("gimp"));
  ASSERT_NE(view->kindButton(), nullptr);
  view->kindButton()->click();
  ASSERT_NE(view->picker(), nullptr);
  QCoreApplication::processEvents();
  // The popover is a window of its own: drawn over the page where it stands.
  for (test::Appearance appearance : {test::Appearance::light, test::Appearance::dark}) {
    // The popover does not belong to the page's window, so the palette is set on each of them.
    view->setPalette(test::palette(appearance));
    view->picker()->setPalette(test::palette(appearance));
    // The picker's place in the page's coordinates; it may lie partly outside the page, so the
    // picture covers both. A page of 760 by 780 with a picker of 240 by 300 at (500, 700) gives
    // 760 by 1000.
    const QPoint at = view->mapFromGlobal(view->picker()->pos());
    const QRect both = view->rect().united(QRect(at, view->picker()->size()));
    // Twice the pixels with a ratio of 2, so that the painter still works in the page's units: 760
    // by 1000 becomes 1520 by 2000.
    QImage page(both.size() * 2, QImage::Format_ARGB32_Premultiplied);
    page.setDevicePixelRatio(2);
    page.fill(Qt::transparent);
    QPainter painter(&page);
    // Everything shifts by the corner of the joint area: if the picker sticks out 20 to the left,
    // the page is drawn at x = 20. The page goes first so that the picker lies over it.
    painter.drawImage(-both.topLeft(), test::grab(*view, 2));
    painter.drawImage(at - both.topLeft(), test::grab(*view->picker(), 2));
    painter.end();
    EXPECT_TRUE(test::saveArtifact(page, area, QStringLiteral("program-picker-") + test::name(appearance) + "@2x.png"));
  }
}

// A kind chosen in the picker: the picker goes and the badge, chevron and all, takes the new kind.
TEST_F(ProgramDetailRenderTest, AKindChosenInThePicker) {
  auto view = page(QStringLiteral("gimp"));
  view->kindButton()->click();
  ASSERT_NE(view->picker(), nullptr);
  auto* choices = view->picker()->findChild<ProgramCategoryPicker*>();
  ASSERT_NE(choices, nullptr);
  const auto& options = ProgramCategoryPicker::options();
  // Looked up by its badge, so the test holds whatever place Utilities has among the options. The
  // rows follow the order of the options, so the same index finds the row to click.
  const auto utilities = std::find(options.begin(), options.end(), ProgramBadge::utilities());
  ASSERT_NE(utilities, options.end());
  // The picker closes once the badge names the choice: the keyboard it gives back is heard with the new kind.
  QString namedOnClose;
  // The name is read while the signal is sent. Read after the click, it would be the same whether
  // the badge changed before the picker closed or after it.
  QObject::connect(view->picker(), &Popover::closed, view.get(),
                   [&namedOnClose, &view] { namedOnClose = view->kindButton()->accessibleName(); });
  choices->optionRows().at(std::size_t(utilities - options.begin()))->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(view->picker()->isVisible());
  EXPECT_EQ(namedOnClose, "Kind of work: Utilities");
  ASSERT_EQ(view->kindBadgeLabel()->badge(), ProgramBadge::utilities());
  // The whole badge shows: the button is as wide as the badge wants, and the badge fills it.
  EXPECT_GE(view->kindButton()->width(), view->kindBadgeLabel()->sizeHint().width());
  // The new kind's title may be longer or shorter than the old one's, so an exact width shows that
  // the badge was laid out anew and neither cut nor stretched.
  EXPECT_EQ(view->kindBadgeLabel()->width(), view->kindBadgeLabel()->sizeHint().width());
  test::renderAll(*view, area, QStringLiteral("program-kind-chosen"));
}

}  // namespace
}  // namespace tw
