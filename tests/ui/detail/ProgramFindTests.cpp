/*
 * Checks the Find action from the choice of its search term to its effects. searchTerm() is tried
 * on groups of different kinds; then a page with a fake clipboard and a fake launcher is clicked,
 * and the tests look at what was copied, noted and started. Whether a system monitor exists is
 * answered through the event loop, so a test must deliver the answers before it looks at the
 * button. The last test measures the page with a term far too long for it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QScrollArea>
#include <memory>
#include <vector>

#include "RenderHarness.h"
#include "platform/fake/FakeSystemMonitorLauncher.h"
#include "platform/fake/InlineWorker.h"
#include "ui/detail/ProgramDetailView.h"
#include "ui/detail/ProgramProcessList.h"
#include "ui/kit/Clipboard.h"
#include "ui/kit/GlassControl.h"
#include "ui/kit/SystemMonitorApp.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

using Kind = MemoryUsageSnapshot::Kind;

// A clipboard that keeps what it is given, or refuses it.
class FakeClipboard final : public Clipboard {
 public:
  // Counts the attempt even when it refuses, so a test can tell a refused copy from one that was
  // not tried. A refusal raises no error and returns nothing; it shows only in text() still giving
  // the old contents.
  void setText(const QString& text) override {
    ++writes;
    if (!refuses) contents = text;
  }
  QString text() const override { return contents; }

  QString contents;
  bool refuses = false;
  int writes = 0;
};

// The generation is the same for all members, so the PID is what sets one apart from another in
// these tests.
MemoryUsageSnapshot::Member member(std::int32_t pid, std::optional<std::uint64_t> footprint,
                                   std::optional<QString> name) {
  MemoryUsageSnapshot::Member m;
  m.identity = AppProcessIdentity{pid, 5'000'000};
  m.generation = 1;
  m.footprint = footprint;
  m.name = std::move(name);
  return m;
}

MemoryUsageSnapshot::Group group(const QString& id, const QString& name, Kind kind,
                                 std::vector<MemoryUsageSnapshot::Member> members) {
  MemoryUsageSnapshot::Group g;
  g.app = AppIdentity{id, name};
  g.kind = kind;
  // Must come before the move below, which takes the vector's contents.
  g.processes = int(members.size());
  g.members = std::move(members);
  return g;
}

TEST(ProgramFindTest, TheSearchTermFollowsTheKindAndTheLargestProcess) {
  // The largest process stands second in the list, so choosing it can't be confused with choosing
  // the first.
  const auto big = member(2, 900, QStringLiteral("tool-helper"));
  // Keyed by the large process's id alone: "Tool Studio" can come out only where that process was
  // looked up, not the one of 100 bytes.
  const QHash<QString, QString> remembered{{big.id(), QStringLiteral("Tool Studio")}};
  const std::vector<MemoryUsageSnapshot::Member> members{member(1, 100, QStringLiteral("tool")), big};
  struct Case {
    const char* name;
    MemoryUsageSnapshot::Group group;
    QHash<QString, QString> names;
    std::optional<QString> expected;
  };
  // An app's own name beats a remembered one; elsewhere the remembered name of the largest process
  // comes first. Without one, the ordinary background group gives "tool", not the "tool-helper" of
  // its 900-byte process, while the WebKit group gives its process name rather than "Web Content".
  // On a tie, 500 against 500 or two absent footprints, the earlier member stays. A simulator app
  // without members gives no term although the group is named "Game".
  const Case cases[] = {
      {"an app, even with a remembered name", group("org.example.Tool", "Tool", Kind::host, members), remembered,
       QStringLiteral("Tool")},
      {"an app without a name", group("org.example.Tool", "", Kind::host, members), remembered,
       QStringLiteral("Tool Studio")},
      {"a background program with a remembered name", group("process:ab", "tool", Kind::background, members),
       remembered, QStringLiteral("Tool Studio")},
      {"a background program", group("process:ab", "tool", Kind::background, members), {}, QStringLiteral("tool")},
      {"equal footprints: the earlier one",
       group("process:webkit:web-content", "Web Content", Kind::background,
             {member(1, 500, QStringLiteral("WebKitWebProcess")), member(2, 500, QStringLiteral("other"))}),
       {},
       QStringLiteral("WebKitWebProcess")},
      {"none counts as 0 and never wins",
       group("simulator:com.example.Game", "Game", Kind::simulatorApp,
             {member(1, std::nullopt, QStringLiteral("first")), member(2, std::nullopt, QStringLiteral("second"))}),
       {},
       QStringLiteral("first")},
      {"simulator runtime, remembered", group("simulator-runtime", "Simulator", Kind::simulatorSystem, members),
       remembered, QStringLiteral("Tool Studio")},
      {"no members", group("simulator:com.example.Game", "Game", Kind::simulatorApp, {}), {}, std::nullopt},
      {"an unnamed largest process",
       group("process:ab", "", Kind::background, {member(1, 5, std::nullopt)}),
       {},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProgramDetailView::searchTerm(c.group, c.names), c.expected);
  }
}

// Holds a page whose Find button is already on offer. The members are built in the order written
// and destroyed in reverse, so the context, clipboard and monitor that the page is given exist
// before it and outlast it; keep the page last.
class ProgramFindPageTest : public ::testing::Test {
 protected:
  ProgramFindPageTest() {
    MemoryUsageSnapshot snapshot;
    snapshot.date = Date(1);
    // Qt reads an ampersand as a shortcut mark in some widget texts, so this name shows whether
    // the term reaches the tooltip, the clipboard and the note unchanged.
    snapshot.groups.push_back(group("org.example.Tool", "Tool & Co", Kind::host,
                                    {member(1, 100, QStringLiteral("tool")), member(2, 50, QStringLiteral("helper"))}));
    page.setSnapshot(snapshot);
    // Without this the page would not yet have heard that a monitor is installed, and the tests
    // would start with Find still hidden.
    deliverAnswers();
  }

  // Loops rather than running the event loop once, as one pass need not deliver every waiting
  // call.
  static void deliverAnswers() {
    while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
  }

  ViewContext context;
  FakeClipboard clipboard;
  FakeSystemMonitorLauncher launcher;
  SystemMonitorApp systemMonitor{launcher, std::make_unique<InlineWorker>()};
  // The page is made into a context that knows the monitor, as the program's pages are.
  const bool monitorKnown = (context.setSystemMonitorApp(&systemMonitor), true);
  ProgramDetailView page{QStringLiteral("org.example.Tool"), ProgramPageServices{nullptr, nullptr, nullptr, &clipboard},
                         std::nullopt, &context};
};

TEST_F(ProgramFindPageTest, FindCopiesTheTermNotesItAndOpensSystemMonitor) {
  // The page is not shown in this test, so isVisible() would be false for any child. isHidden()
  // asks about the button's own state.
  ASSERT_FALSE(page.findButton()->isHidden());
  EXPECT_EQ(page.findButton()->toolTip(), ProgramDetailView::findHelp(QStringLiteral("Tool & Co")));
  EXPECT_TRUE(page.findButton()->toolTip().startsWith(QStringLiteral("Copies “\u2068Tool & Co\u2069” and opens")));
  EXPECT_TRUE(page.copiedNote()->isHidden());
  page.findButton()->click();
  EXPECT_EQ(clipboard.contents, "Tool & Co");
  EXPECT_EQ(page.copiedSearch(), QStringLiteral("Tool & Co"));
  EXPECT_FALSE(page.copiedNote()->isHidden());
  EXPECT_EQ(page.copiedNote()->text(),
            QStringLiteral("Copied “\u2068Tool & Co\u2069”. In System Monitor, press Ctrl+F, then Ctrl+V."));
  // Compares the whole list: exactly one start, with exactly this command.
  EXPECT_EQ(launcher.started(), std::vector<QStringList>{FakeSystemMonitorLauncher::command()});

  // A process row's Find replaces the term, also without a System Monitor to open.
  launcher.setInstalled(false);
  // Changing the launcher alone tells the page nothing; it takes a new look and the delivery of
  // its answer.
  systemMonitor.lookAgain();
  deliverAnswers();
  ASSERT_NE(page.processList(), nullptr);
  // Calls the second row's callback directly with that row's own term. The dereference needs a
  // term to be there, which the name "helper" provides.
  page.processList()->rows()[1]->onFind(*page.processList()->rows()[1]->term());
  EXPECT_EQ(clipboard.contents, "helper");
  EXPECT_EQ(page.copiedSearch(), QStringLiteral("helper"));
  EXPECT_TRUE(page.copiedNote()->text().contains(QStringLiteral("helper")));
  // Still the one start from the first click, so the row's Find copied its term without opening
  // anything.
  EXPECT_EQ(launcher.started().size(), 1u);
}

TEST_F(ProgramFindPageTest, ARefusedCopyIsNotConfirmedButSystemMonitorStillOpens) {
  clipboard.refuses = true;
  page.findButton()->click();
  // The copy was tried once and refused, so the missing note below comes from the refusal and not
  // from a skipped copy.
  EXPECT_EQ(clipboard.writes, 1);
  EXPECT_EQ(page.copiedSearch(), std::nullopt);
  EXPECT_TRUE(page.copiedNote()->isHidden());
  EXPECT_EQ(launcher.started().size(), 1u);
}

// Without a system monitor Find is not offered, as nothing could open to paste into; once one is found
// again (each showing of the page looks) it is.
TEST_F(ProgramFindPageTest, NoSystemMonitorNoButton) {
  ASSERT_FALSE(page.findButton()->isHidden());
  launcher.setInstalled(false);
  systemMonitor.lookAgain();
  deliverAnswers();
  EXPECT_TRUE(page.findButton()->isHidden());
  // There is no lookAgain() after this, unlike above: showing the page has to start the look by
  // itself.
  launcher.setInstalled(true);
  page.show();
  deliverAnswers();
  EXPECT_FALSE(page.findButton()->isHidden());
}

TEST_F(ProgramFindPageTest, NoTermNoButton) {
  MemoryUsageSnapshot snapshot;
  snapshot.date = Date(2);
  // An app without a name falls back to its processes, and here it has none. The button hides
  // although a monitor is installed, so both a term and a monitor are needed.
  snapshot.groups.push_back(group("org.example.Tool", "", Kind::host, {}));
  page.setSnapshot(snapshot);
  EXPECT_TRUE(page.findButton()->isHidden());
}

// A very long copied term and process name are cut in the middle; the page keeps its window's width,
// so Find and the process figures stay in view.
TEST(ProgramFindLongTermTest, ALongTermIsCutInTheMiddleAndNeverWidensThePage) {
  // The widths below depend on real text measurement, so the test stops at once if the fonts can't
  // be found.
  ASSERT_TRUE(test::fontsResolve());
  // 30 characters, then 12 times 7, then 20: 134 in all. The start and the end differ from the
  // repeated middle, so the checks can tell which part was cut.
  const QString longName = QStringLiteral("org.example.rendering-service-") + QStringLiteral("worker-").repeated(12) +
                           QStringLiteral("helper-process-final");
  MemoryUsageSnapshot snapshot;
  snapshot.date = Date(1);
  snapshot.groups.push_back(group(QStringLiteral("process:ab"), longName, Kind::background,
                                  {member(1, 900'000'000, longName), member(2, 50'000'000, QStringLiteral("helper"))}));
  ViewContext context;
  context.setReduceMotion(true);
  FakeSystemMonitorLauncher launcher;
  SystemMonitorApp systemMonitor{launcher, std::make_unique<InlineWorker>()};
  context.setSystemMonitorApp(&systemMonitor);
  while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
  FakeClipboard clipboard;
  for (const test::Appearance appearance : {test::Appearance::light, test::Appearance::dark}) {
    // A new page for each appearance, so the copied note of the first round can't satisfy the
    // checks of the second.
    ProgramDetailView page(QStringLiteral("process:ab"), ProgramPageServices{nullptr, nullptr, nullptr, &clipboard},
                           std::nullopt, &context);
    page.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    page.setPalette(test::palette(appearance));
    page.setSnapshot(snapshot);
    page.resize(760, 640);
    page.show();
    QCoreApplication::processEvents();
    page.findButton()->click();
    // The click makes the note appear; it has to be laid out before its width is used below.
    QCoreApplication::processEvents();
    ASSERT_EQ(page.copiedSearch(), longName);

    auto* scroll = page.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // Content no wider than the viewport means there is nothing to scroll to sideways.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    const QWidget* content = scroll->widget();
    EXPECT_LE(page.findButton()->mapTo(content, QPoint(page.findButton()->width(), 0)).x(), content->width());
    // linesAt() gives the text as it is broken and cut at the present width; the first line is the
    // one examined.
    const QString note = page.copiedNote()->linesAt(page.copiedNote()->width()).front();
    EXPECT_TRUE(note.startsWith(QStringLiteral("Copied “"))) << note.toStdString();
    // The instructions at the end survive along with the opening words, so the ellipsis checked
    // next falls between them and not at the end of the note.
    EXPECT_TRUE(note.endsWith(QStringLiteral("press Ctrl+F, then Ctrl+V."))) << note.toStdString();
    EXPECT_TRUE(note.contains(u'…'));
    EXPECT_LE(page.copiedNote()->mapTo(content, QPoint(page.copiedNote()->width(), 0)).x(), content->width());

    ASSERT_NE(page.processList(), nullptr);
    ProcessRow* row = page.processList()->rows()[0];
    TextView* name = nullptr;
    for (TextView* view : row->findChildren<TextView*>()) {
      // text() keeps the full name even where the drawn line is cut, so the view can be found by
      // comparing it with longName.
      if (view->text() == longName) name = view;
    }
    ASSERT_NE(name, nullptr);
    const QString shown = name->linesAt(name->width()).front();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("org.example"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("process-final"))) << shown.toStdString();
    EXPECT_LE(row->mapTo(content, QPoint(row->width(), 0)).x(), content->width());
    EXPECT_TRUE(test::saveArtifact(test::grab(page, 2), "detail",
                                   QStringLiteral("program-long-term-") + test::name(appearance) + "@2x.png"));
  }
}

}  // namespace
}  // namespace tw
