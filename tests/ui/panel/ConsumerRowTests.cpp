/*
 * Checks how one program's row puts its group into words, reacts to focus, keys and screen
 * readers, and looks when drawn. Small helpers build groups, which go either to ConsumerRow's
 * static text functions or through setGroup() into a live row. The user's overrides come from the
 * ViewContext, and a live row follows changes to them without a new setGroup(). Whether
 * setAction() has given the row an action decides its focus policy, border, accessible role and
 * description, so several tests look at the row before and after that call.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTextDocument>
#include <QVBoxLayout>

#include "KeyPresses.h"
#include "RenderHarness.h"
#include "platform/fake/FakeAppIconSource.h"
#include "platform/fake/FakeProcessSource.h"
#include "platform/fake/ManualClock.h"
#include "ui/kit/AppIconCache.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/ReturnKey.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ConsumerRow.h"
#include "ui/panel/ProgramBadgeLabel.h"

namespace tw {
namespace {

using Group = MemoryUsageSnapshot::Group;
using Kind = MemoryUsageSnapshot::Kind;
using Location = ProgramHint::Location;

// Typed as 64 bits, so products such as 1400 * MiB are too. 1400 MiB is 1400 / 1024 = 1.37 and
// reads "1.4 GB"; 600 MiB is 0.59 and reads "0.6 GB".
constexpr std::uint64_t MiB = 1024 * 1024;

// An empty optional means not measured, which isn't the same as zero: a cpu of 0.0 reads "0%", a
// missing one "–". Fields not named here keep their defaults, and the helpers below set them.
Group group(QString id, QString name, Kind kind, std::optional<std::uint64_t> footprint, int processes,
            std::optional<double> cpu) {
  Group g;
  g.app = {std::move(id), std::move(name)};
  g.kind = kind;
  g.footprint = footprint;
  g.processes = processes;
  g.cpu = cpu;
  return g;
}

// Like the next two helpers it takes a group by value and returns it changed, so the calls can be
// nested around group().
Group located(Group g, Location location) {
  g.hint = ProgramHint{std::nullopt, location};
  return g;
}

// The count is judged against the group's processes: 2 of 2 reads "none readable", 1 of 3 reads "1
// unreadable".
Group unreadable(Group g, int count) {
  g.unreadable = count;
  return g;
}

// With some processes unmeasured the CPU figure is a lower bound: 0.37 becomes "≥37%" and is
// spoken as "at least 37%".
Group unmeasured(Group g, int count) {
  g.cpuUnmeasured = count;
  return g;
}

TEST(ConsumerRowTest, TextsFollowTheGroupAndTheUsersOverrides) {
  struct Case {
    const char* what;
    Group group;
    ProgramOverrideMap overrides;
    // Tells a CPU value still to come from one that is missing. The column shows "–" for both,
    // while the spoken text says "not measured yet" or "unavailable".
    bool measuring;
    QString name, toolTip, detail, cpu, ram, spoken;
    // Empty where the row has no symbol of its own to show; only the simulators' system processes
    // and the web engine helper have one here.
    std::optional<QString> symbol;
  };
  // Only the name is overridden. The category stays unset, so the first case still speaks
  // "Unclassified".
  const ProgramOverrideMap alias{{"org.example.Editor", ProgramOverride{"Notes", std::nullopt, std::nullopt}}};
  const ProgramOverrideMap development{
      {"org.example.Shell", ProgramOverride{std::nullopt, WorkflowCategory::development, std::nullopt}}};
  const std::vector<Case> cases{
      {"an alias", group("org.example.Editor", "Editor", Kind::host, 600 * MiB, 4, 0.02), alias, false, "Notes",
       "\u2068Notes\u2069 (\u2068Editor\u2069)", "4 processes", "2%", "0.6 GB",
       "Notes, Unclassified, RAM 0.6 GB, CPU 2% of one core, 4 processes", std::nullopt},
      {"an override without alias", group("org.example.Shell", "Shell", Kind::host, 600 * MiB, 1, 0.02), development,
       false, "Shell", "Shell", "1 process", "2%", "0.6 GB",
       "Shell, Development, RAM 0.6 GB, CPU 2% of one core, 1 process", std::nullopt},
      {"nothing readable",
       unreadable(group("org.example.Editor", "Editor", Kind::host, std::nullopt, 2, std::nullopt), 2),
       {},
       true,
       "Editor",
       "Editor",
       "2 processes · none readable",
       "–",
       "Unavailable",
       "Editor, Unclassified, RAM Unavailable, CPU not measured yet, 2 processes · none readable",
       std::nullopt},
      {"partly readable and measured",
       unmeasured(unreadable(group("firefox-esr", "Firefox", Kind::host, 1400 * MiB, 3, 0.37), 1), 1),
       {},
       false,
       "Firefox",
       "Firefox",
       "3 processes · 1 unreadable",
       "≥37%",
       "1.4 GB, partial",
       "Firefox, Everyday, RAM 1.4 GB, partial, CPU at least 37% of one core, some processes not measured, 3 processes "
       "· 1 unreadable",
       std::nullopt},
      {"the system's badge over the user's kind",
       located(group("org.example.Shell", "Shell", Kind::host, 600 * MiB, 1, std::nullopt), Location::systemVolume),
       development, false, "Shell", "Shell", "1 process", "–", "0.6 GB",
       "Shell, System, RAM 0.6 GB, CPU unavailable, 1 process", std::nullopt},
      {"a simulator app is never the system's",
       located(group("simulator:org.example.Game", "Game", Kind::simulatorApp, 600 * MiB, 1, 0.0),
               Location::systemVolume),
       {},
       false,
       "Game",
       "Game",
       "1 process · Simulator",
       "0%",
       "0.6 GB",
       "Game, Development, simulator, RAM 0.6 GB, CPU 0% of one core, 1 process",
       std::nullopt},
      {"the simulators' own processes",
       group("simulator-runtime", "Simulator system processes", Kind::simulatorSystem, 600 * MiB, 9, 0.0),
       {},
       false,
       "Simulator system processes",
       "Simulator system processes",
       "9 processes · Simulator",
       "0%",
       "0.6 GB",
       "Simulator system processes, Development, simulator, RAM 0.6 GB, CPU 0% of one core, 9 processes",
       QString("iphone.gen3")},
      {"a web engine helper",
       group("process:webkit:web", "WebKit Web Content", Kind::background, 600 * MiB, 2, 0.0),
       {},
       false,
       "WebKit Web Content",
       "WebKit Web Content",
       "2 processes · Background",
       "0%",
       "0.6 GB",
       "WebKit Web Content, Unclassified, background, RAM 0.6 GB, CPU 0% of one core, 2 processes",
       QString("globe")},
      {"a Windows program",
       located(group("process:0123", "game.exe", Kind::background, 600 * MiB, 1, 0.5), Location::windowsProgram),
       {},
       false,
       "game.exe",
       "game.exe",
       "1 process · Windows program",
       "50%",
       "0.6 GB",
       "game.exe, Unclassified, windows program, RAM 0.6 GB, CPU 50% of one core, 1 process",
       std::nullopt},
      {"a background executable",
       group("process:4567", "daemon", Kind::background, 600 * MiB, 1, 0.0),
       {},
       false,
       "daemon",
       "daemon",
       "1 process · Background",
       "0%",
       "0.6 GB",
       "daemon, Unclassified, background, RAM 0.6 GB, CPU 0% of one core, 1 process",
       std::nullopt},
  };
  // Each case goes through all seven functions, and the trace names the case in a failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ConsumerRow::displayName(c.group, c.overrides), c.name);
    EXPECT_EQ(ConsumerRow::nameToolTip(c.group, c.overrides), c.toolTip);
    EXPECT_EQ(ConsumerRow::detailLine(c.group), c.detail);
    EXPECT_EQ(ConsumerRow::cpuColumnText(c.group), c.cpu);
    EXPECT_EQ(ConsumerRow::ramColumnText(c.group), c.ram);
    EXPECT_EQ(ConsumerRow::spokenText(c.group, c.overrides, c.measuring), c.spoken);
    EXPECT_EQ(ConsumerRow::iconSymbol(c.group), c.symbol);
  }
  // The locale is an argument of its own; the calls above leave it at its default and expect a
  // decimal point.
  EXPECT_EQ(ConsumerRow::ramColumnText(group("a", "A", Kind::host, 600 * MiB, 1, 0), QLocale(QLocale::German)),
            "0,6 GB");
}

// Return and Space open the focused row, as they press any button.
TEST(ConsumerRowTest, OnlyARowWithAnActionTakesFocusAndAnswersReturn) {
  // Stays alive to the end of the test, so it covers both Return presses sent below.
  const ReturnPressesFocus returnKey;
  ViewContext context;
  ConsumerRow row(&context, {});
  row.setGroup(group("org.example.Editor", "Editor", Kind::host, 600 * MiB, 4, 0.02), 0.5, false);
  EXPECT_EQ(row.focusPolicy(), Qt::NoFocus);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(&row, &press);
  // A key event starts out accepted, so finding it not accepted means the row turned the key down.
  EXPECT_FALSE(press.isAccepted());
  EXPECT_TRUE(row.accessibleDescription().isEmpty());

  int opened = 0;
  row.setAction([&] { ++opened; });
  EXPECT_EQ(row.focusPolicy(), Qt::StrongFocus);
  row.setFocus();
  // A new event, since the first one has already been marked as ignored.
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(&row, &again);
  EXPECT_TRUE(again.isAccepted());
  // One press must open the row once, not once for each handler that could see the key.
  EXPECT_EQ(opened, 1);
  test::press(row, Qt::Key_Space, QStringLiteral(" "));
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(row.accessibleDescription(), "Shows this program's details");
  EXPECT_EQ(row.accessibleName(), "Editor, Unclassified, RAM 0.6 GB, CPU 2% of one core, 4 processes");
}

TEST(ConsumerRowTest, NamesFromOtherProgramsStayPlainTextAndOverridesShowAtOnce) {
  ViewContext context;
  ConsumerRow row(&context, {});
  // Both names are valid HTML, so any place that treats a name as rich text would lose or change
  // it.
  for (const QString& name : {QStringLiteral("<img src=\"/etc/hostname\">"), QStringLiteral("<b>x</b>")}) {
    SCOPED_TRACE(name.toStdString());
    row.setGroup(group("org.example.Odd", name, Kind::host, 600 * MiB, 1, 0.02), 1, false);
    EXPECT_TRUE(row.accessibleName().startsWith(name + ", "));
    QTextDocument shown;
    // Reads the tooltip the way a rich text tooltip is read. Without escaping, "<b>x</b>" would
    // come back as "x".
    shown.setHtml(plainToolTip(ConsumerRow::nameToolTip(row.group(), context.programOverrides())));
    EXPECT_EQ(shown.toPlainText(), name);
  }
  // Control characters in a name would split the row's line; each run shows as one space.
  row.setGroup(group("org.example.Odd", "two\nlines\r\n\t", Kind::host, 600 * MiB, 1, 0.02), 1, false);
  // The line feed becomes one space and the run "\r\n\t" another. The space at the end is kept,
  // not trimmed, which is why the accessible name below begins "two lines , ".
  EXPECT_EQ(ConsumerRow::displayName(row.group(), context.programOverrides()), "two lines ");
  EXPECT_EQ(ConsumerRow::nameToolTip(row.group(), context.programOverrides()), "two lines ");
  EXPECT_TRUE(row.accessibleName().startsWith("two lines , "));
  // The row gets no new group here: the change in the context alone has to reach its name, badge
  // and badge tooltip.
  context.setProgramOverrides({{"org.example.Odd", ProgramOverride{"Renamed", WorkflowCategory::video, std::nullopt}}});
  EXPECT_TRUE(row.accessibleName().startsWith("Renamed, Video, "));
  EXPECT_EQ(row.badgeLabel().badge(), ProgramBadge::of(WorkflowCategory::video));
  EXPECT_EQ(row.badgeLabel().toolTip(), plainToolTip(ProgramBadge::of(WorkflowCategory::video).help()));
}

TEST(ConsumerRowTest, TheFocusBorderIsDrawnOnlyOnAFocusedRowWithAnAction) {
  ViewContext context;
  QWidget window;
  // A fixed palette gives the highlight colour compared below a known source.
  window.setPalette(test::palette(test::Appearance::light));
  auto* layout = new QVBoxLayout(&window);
  auto* row = new ConsumerRow(&context, {});
  layout->addWidget(row);
  row->setGroup(group("org.example.Editor", "Editor", Kind::host, 600 * MiB, 4, 0.02), 0.5, false);
  window.resize(480, row->sizeHint().height() + 20);
  window.show();
  // A widget has the keyboard focus only while its window is the active one.
  QApplication::setActiveWindow(&window);
  const QColor highlight = window.palette().color(QPalette::Highlight);
  // Samples the middle of the row's width, away from the corners, at the given distance from the
  // top edge.
  const auto borderPixel = [&](int y) {
    const QImage image = row->grab().toImage();
    return image.pixelColor(image.width() / 2, y);
  };

  // Focus given by hand still draws no border on a row that does nothing.
  row->setFocus();
  EXPECT_NE(borderPixel(0), highlight);

  row->setAction([] {});
  row->setFocus();
  // Without the focus the pixel checks below would fail for a reason that has nothing to do with
  // drawing.
  ASSERT_TRUE(row->hasFocus());
  // Two points wide, inside the row's edge.
  EXPECT_EQ(borderPixel(0), highlight);
  EXPECT_EQ(borderPixel(1), highlight);
  // Rows 0 and 1 carry the border and row 3 must not; row 2 in between is left unchecked.
  EXPECT_NE(borderPixel(3), highlight);
}

TEST(ConsumerRowTest, ARowIsReadAsAButtonWhileItHasAnAction) {
  ViewContext context;
  ConsumerRow row(&context, {});
  row.setGroup(group("org.example.Editor", "Editor", Kind::host, 600 * MiB, 4, 0.02), 0.5, false);
  // The element is made before the row gets its action, as it is when a list makes the row.
  QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&row);
  ASSERT_TRUE(element);
  // With no action the row is only text to a screen reader, and it offers no press.
  EXPECT_EQ(element->role(), QAccessible::StaticText);
  const QString press = QAccessibleActionInterface::pressAction();
  EXPECT_FALSE(element->actionInterface()->actionNames().contains(press));
  int opened = 0;
  row.setAction([&opened] { ++opened; });
  // Asked for again, because the role must follow the action even though an element for this row
  // already exists.
  QAccessibleInterface* button = QAccessible::queryAccessibleInterface(&row);
  EXPECT_EQ(button->role(), QAccessible::Button);
  // The labels inside aren't listed separately; the row's accessible name already speaks their
  // content.
  EXPECT_EQ(button->childCount(), 0);
  // Pressed as every other button is.
  ASSERT_TRUE(button->actionInterface()->actionNames().contains(press));
  button->actionInterface()->doAction(press);
  EXPECT_EQ(opened, 1);
  // An empty function takes the action away, and the role and the press must go with it.
  row.setAction({});
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&row)->role(), QAccessible::StaticText);
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(&row)->actionInterface()->actionNames().contains(press));
}

// Makes an icon file in memory: a rounded square from 4 to 60 in a 64 pixel image, with a clear
// margin around it.
QByteArray png(const QColor& color) {
  QImage image(64, 64, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(color);
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(4, 4, 56, 56), 14, 14);
  // Painting has to be finished before the image is saved.
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

TEST(ConsumerRowTest, RowsRender) {
  ASSERT_TRUE(test::fontsResolve());
  ManualClock clock(Date(1'700'000'000), 1000);
  FakeProcessSource processes(clock);
  FakeAppIconSource icons;
  // Only two of the programs below have an icon file, so the pictures also show rows without one.
  icons.applicationIcons["firefox-esr"] = IconFile{"/icons/firefox.png", png(QColor(230, 110, 40))};
  icons.applicationIcons["org.example.Editor"] = IconFile{"/icons/editor.png", png(QColor(60, 120, 220))};
  // One cache serves both passes. It is declared outside the loop so that it outlives each context
  // pointing to it.
  AppIconCache cache(icons, processes, nullptr);

  const std::vector<Group> groups{
      unmeasured(unreadable(group("firefox-esr", "Firefox", Kind::host, 1400 * MiB, 3, 0.37), 1), 1),
      group("org.example.Editor", "A very long editor name that has to be cut short", Kind::host, 600 * MiB, 4, 0.02),
      located(group("org.example.Shell", "<b>x</b>", Kind::host, 300 * MiB, 1, std::nullopt), Location::systemVolume),
      group("process:webkit:web", "WebKit Web Content", Kind::background, 250 * MiB, 2, 0.0),
      group("simulator-runtime", "Simulator system processes", Kind::simulatorSystem, 200 * MiB, 9, 0.0),
      unreadable(group("process:0123", "<img src=\"/etc/hostname\">", Kind::background, std::nullopt, 2, std::nullopt),
                 2),
  };
  // A new context in each pass keeps the first pass's settings out of the second.
  for (const bool flat : {false, true}) {
    ViewContext context;
    context.setAppIconCache(&cache);
    context.setFlatSurfaces(flat);
    context.setProgramOverrides({{"org.example.Editor", ProgramOverride{"Notes", std::nullopt, std::nullopt}}});
    QWidget list;
    auto* layout = new QVBoxLayout(&list);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(5);
    std::vector<ConsumerRow*> rows;
    for (const Group& g : groups) {
      auto* row = new ConsumerRow(&context, {});
      // The share is relative to the largest footprint: 1400 MiB gives 1.0 and 600 MiB gives 0.43.
      // A group without a footprint has no share at all, rather than a share of zero.
      row->setGroup(g, g.footprint ? std::optional<double>(double(*g.footprint) / double(1400 * MiB)) : std::nullopt,
                    false);
      // Needed for the focus below, since a row without an action draws no focus border.
      row->setAction([] {});
      // The list widget takes ownership of the row here; the vector only keeps a pointer to it.
      layout->addWidget(row);
      rows.push_back(row);
    }
    list.resize(520, list.sizeHint().height());
    list.show();
    // Gives one row in the picture the focus, so that its border can be seen beside rows without
    // it.
    rows[1]->setFocus();
    test::renderAll(list, "panel", flat ? "consumer-rows-flat" : "consumer-rows");
  }
}

}  // namespace
}  // namespace tw
