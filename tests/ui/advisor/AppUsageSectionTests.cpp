/*
 * Exercises the app usage section on its own and inside the history page, from hand-built reports
 * to the texts, row names and scope picker a user meets. The helpers build totals and reports,
 * then read the result back through visible text views and accessible names, so the tests depend
 * on those strings. Scope changes are followed both ways: from the section to its owner through a
 * callback, and from the page's selected day down to the section. The last test replaces the
 * report while the picker's list is open and checks which widgets survive.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QStandardItemModel>
#include <QTimer>

#include "FakeReportRecorder.h"
#include "ui/advisor/AppUsageSection.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

// kNow is 22:13:20 UTC on 14 November 2023, which falls inside kDay: the interval spans 86,400
// seconds from that day's midnight to the next. The sections are given UTC as well, so the day
// does not shift with the machine's time zone.
constexpr Date kNow{1'700'000'000};
const DateInterval kDay{Date{1'699'920'000}, Date{1'700'006'400}};

// Totals for one observed hour. Memory is stored as byte-seconds, so 1e8 bytes become 3.6e11, and
// dividing by the 3600 measured seconds gives 1e8 back. A zero argument moves the hour from
// measured to unavailable time, so it means "no reading" and not "a reading of zero"; the two
// always add up to the observed 3600.
AppUsageTotals usage(double memoryBytes, double cpuSeconds) {
  AppUsageTotals totals;
  totals.observedSeconds = 3600;
  totals.memorySeconds = memoryBytes > 0 ? 3600 : 0;
  totals.memoryByteSeconds = memoryBytes * 3600;
  totals.memoryUnavailableSeconds = memoryBytes > 0 ? 0 : 3600;
  totals.cpuObservedSeconds = cpuSeconds > 0 ? 3600 : 0;
  totals.cpuSeconds = cpuSeconds;
  totals.cpuUnavailableSeconds = cpuSeconds > 0 ? 0 : 3600;
  return totals;
}

// A report with day tables; `apps` programs recorded on kDay, plus the coverage row.
AppUsageReport appsReport(int apps) {
  AppUsageReport report;
  report.scopes.emplace();
  // The coverage row has observed time but neither measured nor unavailable seconds, so
  // appsReport(0) stands for collection that ran without recording a program.
  AppUsageTotals coverage;
  coverage.observedSeconds = 3600;
  report.add({QString(), QString()}, coverage, kDay, kDay.start);
  for (int i = 0; i < apps; ++i) {
    // Usage grows with the index: App 0 gets 1e8 bytes and 60 CPU seconds, App 5 gets 6e8 and 360.
    // The highest index therefore ranks first in both lists.
    report.add({QStringLiteral("app%1.desktop").arg(i), QStringLiteral("App %1").arg(i)},
               usage(double(i + 1) * 1e8, double(i + 1) * 60), kDay, kDay.start);
  }
  return report;
}

QStringList texts(const QWidget& section) {
  QStringList all;
  for (const TextView* view : section.findChildren<TextView*>()) {
    // isVisibleTo() asks whether the view would appear if the section were shown, so this also
    // works on sections that are never shown, while views hidden inside them are left out.
    if (view->isVisibleTo(&section)) all << view->text();
  }
  return all;
}

// Finds a list by its accessible name and returns its row names in child order. Only direct
// children whose name contains ". " count, as in "1. App 5", which skips other widgets in the box
// such as a heading.
QStringList rowLabels(const QWidget& section, const QString& list) {
  QStringList labels;
  for (const QWidget* box : section.findChildren<QWidget*>()) {
    if (box->accessibleName() != list) continue;
    for (const QWidget* row : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (row->accessibleName().contains(QStringLiteral(". "))) labels << row->accessibleName();
    }
  }
  return labels;
}

// The second sentence here is the same as kStays. The subtitle is compared by its beginning, so
// the two states are still told apart.
const QString kTurnOn =
    "Turn on Include app usage to see which apps use the most memory and CPU. App names and totals stay on this "
    "computer for up to one year.";
const QString kStays = "App names and totals stay on this computer for up to one year.";
const QString kYet = "No app observations yet in this scope. Readings begin after about 15 seconds.";
const QString kNone = "No app observations in this scope.";
const QString kUnavailable = "App measurements are unavailable in this scope.";
const QString kOff = "App recording is off. Existing observations are kept.";
const QString kPaused = "App recording is paused with Usage History. Existing observations are kept.";

TEST(AppUsageSectionTest, StatesBeforeAndWithHistory) {
  ViewContext context;
  // Two kinds of empty report: noRows has day tables without any row, while coverageOnly also has
  // collection time. The first must offer no picker, the second must offer one and say that
  // measurements are unavailable.
  AppUsageReport noRows;
  noRows.scopes.emplace();
  AppUsageReport coverageOnly = appsReport(0);
  struct Case {
    const char* name;
    AppUsageReport report;
    bool recording;
    bool included;
    QString subtitlePrefix;
    bool picker;
    // Both lists are matched against whole texts, not fragments, so "Memory" is not found in a
    // longer sentence that contains the word.
    QStringList present;
    QStringList absent;
  };
  const std::vector<Case> cases{
      {"nothing, app usage off", noRows, true, false, kTurnOn, false, {}, {kYet, kNone, "Memory", kOff}},
      {"nothing, app usage on, recording", noRows, true, true, kStays, false, {kYet}, {kNone, "Memory"}},
      {"nothing, app usage on, not recording", noRows, false, true, kStays, false, {kNone}, {kYet, kPaused}},
      {"history, app usage off",
       appsReport(2),
       true,
       false,
       "Whole period · App history recorded since",
       true,
       {kOff, "Memory", "CPU", "App 1"},
       {kPaused}},
      {"history, paused", appsReport(2), false, true, "Whole period · ", true, {kPaused}, {kOff}},
      {"collection time without rows",
       coverageOnly,
       true,
       true,
       "Whole period · ",
       true,
       {kUnavailable},
       {"Memory", kOff, kPaused}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    AppUsageSection section({test.report, test.recording, test.included, QTimeZone::utc()},
                            {std::nullopt, "Selected day"}, false, {}, &context);
    section.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(section.subtitle().startsWith(test.subtitlePrefix)) << section.subtitle().toStdString();
    EXPECT_EQ(section.picker() != nullptr, test.picker);
    const QStringList shown = texts(section);
    for (const QString& text : test.present) EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    for (const QString& text : test.absent) EXPECT_FALSE(shown.contains(text)) << text.toStdString();
  }
}

// Six apps: five a list, numbered 1 to 5, the largest first; a row without readings says so.
TEST(AppUsageSectionTest, RowsAreRankedNumberedAndSayWhenUnreadable) {
  ViewContext context;
  AppUsageReport report = appsReport(6);
  report.add({"silent.desktop", "Silent"}, usage(0, 0), kDay, kDay.start);
  AppUsageSection section({report, true, true, QTimeZone::utc()}, {std::nullopt, "Selected day"}, false, {}, &context);
  const QStringList memory = rowLabels(section, "Memory by app");
  // Seven programs were added, the six with readings and Silent, so five rows show that the list
  // is cut. It must be a fatal check because the loop below indexes up to 4.
  ASSERT_EQ(memory.size(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(memory[i].startsWith(QStringLiteral("%1. ").arg(i + 1)));
  EXPECT_TRUE(memory[0].contains("App 5"));
  EXPECT_EQ(rowLabels(section, "CPU by app").size(), 5);

  AppUsageReport unreadable = appsReport(0);
  unreadable.add({"silent.desktop", "Silent"}, usage(0, 0), kDay, kDay.start);
  AppUsageSection lone({unreadable, true, true, QTimeZone::utc()}, {std::nullopt, "Selected day"}, false, {}, &context);
  const QStringList shown = texts(lone);
  // The single program has a row in the memory list and another in the CPU list, hence two of each
  // text.
  EXPECT_EQ(shown.count("Unavailable"), 2);
  EXPECT_EQ(shown.count("No valid readings"), 2);
  for (const TextView* view : lone.findChildren<TextView*>()) {
    if (view->text() == "Unavailable") {
      EXPECT_EQ(view->tone(), TextTone::secondary());
    }
  }
}

// No day: the second option reads "Selected day" and cannot be chosen; with a day it names it and
// switches the lists; the day going away puts the scope back on the whole period.
TEST(AppUsageSectionTest, TheDayScopeFollowsTheSelectedDay) {
  ViewContext context;
  std::vector<bool> reported;
  AppUsageSection section(
      {appsReport(2), true, true, QTimeZone::utc()}, {std::nullopt, "Selected day"}, false,
      [&](bool day) { reported.push_back(day); }, &context);
  QComboBox* picker = section.picker();
  ASSERT_NE(picker, nullptr);
  auto* model = qobject_cast<QStandardItemModel*>(picker->model());
  EXPECT_EQ(picker->itemText(1), "Selected day");
  EXPECT_FALSE(model->item(1)->isEnabled());
  // With no day to show, the request must be refused and the scope stay on the whole period.
  section.chooseDayScope(true);
  EXPECT_FALSE(section.dayScope());

  section.setSelectedDay({kDay, "Nov 14"});
  EXPECT_EQ(picker->itemText(1), "Nov 14");
  EXPECT_TRUE(model->item(1)->isEnabled());
  section.chooseDayScope(true);
  EXPECT_EQ(section.effectiveScope(), std::optional<DateInterval>(kDay));
  EXPECT_TRUE(section.subtitle().startsWith("Nov 14 · "));
  EXPECT_EQ(picker->currentIndex(), 1);

  section.setSelectedDay({std::nullopt, "Selected day"});
  EXPECT_FALSE(section.dayScope());
  EXPECT_EQ(section.effectiveScope(), std::nullopt);
  EXPECT_TRUE(section.subtitle().startsWith("Whole period · "));
  // Comparing the complete sequence also catches a missing or repeated report. It ends in false,
  // so the owner learns that the day scope was dropped without the user touching the picker.
  EXPECT_EQ(reported, (std::vector<bool>{false, true, false}));
}

// The page's day going away resets its scope, also the one a section reported.
TEST(AppUsageSectionTest, ThePageResetsTheScopeWhenTheDayGoes) {
  ViewContext context;
  HistoryReportView page({}, {}, &context);
  HistoryReportInputs inputs;
  inputs.report = test::makeReport(30, kNow, 3600);
  inputs.report->apps = appsReport(2);
  page.setInputs(inputs);
  ASSERT_NE(page.appsSection(), nullptr);
  page.selection().set(inputs.report->days[20].interval.start);
  // The choice is made in the section, yet the page must know of it: the next check reads the
  // page's own copy of the scope.
  page.appsSection()->chooseDayScope(true);
  EXPECT_TRUE(page.selectedAppScope());
  page.selection().set(std::nullopt);
  EXPECT_FALSE(page.selectedAppScope());
  EXPECT_FALSE(page.appsSection()->dayScope());
}

TEST(AppUsageSectionTest, ListsSideBySideFrom600Wide) {
  ViewContext context;
  // The limit applies to the width inside the card. With 18 on each side the section is made 635
  // wide, then 636, and only the second may put the lists side by side.
  for (const int width : {599, 600}) {
    SCOPED_TRACE(width);
    AppUsageSection section({appsReport(3), true, true, QTimeZone::utc()}, {std::nullopt, "Selected day"}, false, {},
                            &context);
    EXPECT_FALSE(section.showsSideBySide());
    // The card's inset is 18 a side.
    section.resize(width + 2 * SectionCard::pageCardInset, 600);
    section.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(section.showsSideBySide(), width >= 600);
  }
}

// The minute's report arrives from a timer while the scope list is open: the picker and its list
// stay, the rows of the apps that stay keep their widgets, and the new app gets a row of its own.
TEST(AppUsageSectionTest, ANewReportKeepsTheOpenScopeListAndTheRowsOfAppsThatStay) {
  ViewContext context;
  AppUsageSection section({appsReport(2), true, true, QTimeZone::utc()}, {std::nullopt, "Selected day"}, false, {},
                          &context);
  section.resize(700, 500);
  section.show();
  // The same program has a row in each list, so the parent's name picks the memory one. Matching
  // by fragment is enough for three programs, but "App 1" would also match "App 10" in a longer
  // report.
  auto rowNamed = [&section](const QString& app) -> QWidget* {
    for (QWidget* row : section.findChildren<QWidget*>()) {
      if (row->isVisibleTo(&section) && row->accessibleName().contains(app) && row->accessibleName().contains(". ") &&
          row->parentWidget()->accessibleName() == QStringLiteral("Memory by app")) {
        return row;
      }
    }
    return nullptr;
  };
  // QPointer turns null when its widget is deleted, which is how the test tells a kept row from
  // one rebuilt with the same text.
  const QPointer<QWidget> first = rowNamed("App 0");
  ASSERT_NE(first, nullptr);
  const QPointer<QComboBox> picker = section.picker();
  ASSERT_NE(picker, nullptr);
  picker->showPopup();
  ASSERT_TRUE(picker->view()->isVisible());
  QTimer::singleShot(0, &section, [&section] { section.setInputs({appsReport(3), true, true, QTimeZone::utc()}); });
  QCoreApplication::processEvents();
  // processEvents() does not carry out deleteLater() requests here, so they are flushed by hand.
  // Without this a discarded picker or row would still be alive, and the null checks below would
  // pass wrongly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  ASSERT_FALSE(picker.isNull());
  EXPECT_EQ(section.picker(), picker.data());
  EXPECT_TRUE(picker->view()->isVisible());
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(rowNamed("App 0"), first.data());
  // Ranked third now, behind the new app.
  EXPECT_TRUE(first->accessibleName().startsWith("3. "));
  EXPECT_NE(rowNamed("App 2"), nullptr);
  picker->hidePopup();
}

}  // namespace
}  // namespace tw
