/*
 * Draws the advisor's app and workflow sections from made-up months and a made-up year of history,
 * and checks that each drawing yields something, with a few exact checks on text and layout. The
 * builders turn a report's recorded days, or an end date, into usage and workflow figures by fixed
 * arithmetic, so a run repeats the same data. The tests put those figures into one section, a
 * detail sheet or the whole page, let Qt's event loop lay it out, and only then measure or render
 * it. Fonts are checked first, since widths and line breaks depend on them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include "FakeReportRecorder.h"
#include "RenderHarness.h"
#include "ScenarioFixture.h"
#include "ui/advisor/AppUsageSection.h"
#include "ui/advisor/HistoryReportView.h"
#include "ui/advisor/WorkflowDetailView.h"
#include "ui/advisor/WorkflowsSection.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/Popover.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

constexpr Date kNow{1'700'000'000};
const QString kArea = "advisor";

// A month of development and everyday work: each recorded day adds its apps to the day and the period.
AppUsageReport monthOfApps(const HistoryReport& report) {
  // Memory is an average level in GiB. Processor time is minutes for each four hours observed,
  // scaled to the day's real length below.
  struct App {
    AppIdentity identity;
    double gigabytes;
    double cpuMinutes;
  };
  const std::vector<App> apps{
      {{"code", "Code"}, 2.4, 95},
      {{"firefox-esr", "Firefox ESR"}, 1.8, 60},
      {{"org.gnome.TextEditor", "Text Editor"}, 0.3, 4},
      {{"gimp", "GNU Image Manipulation Program with a name far wider than its column"}, 1.1, 12},
      {AppIdentity::ofExecutable("/usr/bin/cargo"), 0.6, 140},
      {{"org.gnome.Terminal", "Terminal"}, 0.2, 3},
  };
  AppUsageReport usage;
  usage.scopes.emplace();
  int n = 0;
  for (const HistoryReport::Day& day : report.recordedDays()) {
    const double hours = day.totals.observedSeconds / 3600;
    AppUsageTotals coverage;
    coverage.observedSeconds = day.totals.observedSeconds;
    // The entry with the empty identity carries the day's observed time alone, with no memory or
    // processor figures. It goes in once for each recorded day, ahead of that day's apps.
    usage.add({}, coverage, day.interval, day.interval.start);
    for (const App& app : apps) {
      // Some days without the editor; the build tool's memory was not readable.
      if (app.identity.name == "Text Editor" && ++n % 3 == 0) continue;
      AppUsageTotals totals;
      totals.observedSeconds = day.totals.observedSeconds;
      if (!app.identity.id.startsWith("process:")) {
        totals.memorySeconds = totals.observedSeconds;
        // Kept as level times time, so that dividing by `memorySeconds` gives the average back:
        // 2.4 GiB over 28,800 seconds is 69,120 GiB-seconds, and 69,120 / 28,800 is 2.4 again.
        totals.memoryByteSeconds = app.gigabytes * double(1ull << 30) * totals.observedSeconds;
      } else {
        totals.memoryUnavailableSeconds = totals.observedSeconds;
      }
      totals.cpuObservedSeconds = totals.observedSeconds;
      // For 95 minutes and an eight-hour day this is 95 * 60 * 8 / 4 = 11,400 seconds, or 190
      // minutes.
      totals.cpuSeconds = app.cpuMinutes * 60 * hours / 4;
      usage.add(app.identity, totals, day.interval, day.interval.start);
    }
  }
  return usage;
}

// Sizes the section twice. The height of 400 only serves to get it shown and its events run at the
// right width; then `heightForWidth` is asked, and a second pass lays it out at that height before
// it is drawn. The locale comes first because it can change the texts and so the height. The
// section stays shown afterwards.
void renderAt(SectionCard& section, int width, const QString& name) {
  section.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  // As the page's column lays it out: at the height its width needs, not at its minimum size.
  section.layout()->setSizeConstraint(QLayout::SetNoConstraint);
  section.resize(width, 400);
  section.show();
  QCoreApplication::processEvents();
  section.resize(width, section.heightForWidth(width));
  QCoreApplication::processEvents();
  EXPECT_FALSE(test::renderAll(section, kArea, name).empty());
}

TEST(AppsWorkflowsRenderTest, AppsSection) {
  ASSERT_TRUE(test::fontsResolve());
  test::ScenarioFixture icons{QStringLiteral("panel-busy")};
  ViewContext context;
  icons.showAppIcons(context);
  const HistoryReport report = test::monthOfUse(kNow);
  const AppUsageReport apps = monthOfApps(report);
  const HistoryReport::Day& day = report.days[22];
  const AppUsageSection::SelectedDay selected{day.interval, test::utcDates().day(day.interval.start)};
  for (const int width : {560, 760}) {
    for (const bool onDay : {false, true}) {
      AppUsageSection section({apps, true, true, QTimeZone::utc()}, selected, onDay, {}, &context);
      renderAt(section, width, QStringLiteral("apps-%1-%2").arg(onDay ? "day" : "period").arg(width));
    }
  }
  // The flags are set on a copy with the same usage figures as above, so `apps` itself stays as
  // the earlier pictures used it.
  AppUsageReport incomplete = apps;
  incomplete.truncated = true;
  incomplete.hasShiftedDays = true;
  AppUsageSection notes({incomplete, false, false, QTimeZone::utc()}, {std::nullopt, "Selected day"}, false, {},
                        &context);
  renderAt(notes, 760, "apps-notes");
  AppUsageReport none;
  AppUsageSection off({none, true, false, QTimeZone::utc()}, {std::nullopt, "Selected day"}, false, {}, &context);
  renderAt(off, 760, "apps-off");
}

// Development most days with some pressure midweek, everyday work beside it.
WorkflowReport monthOfWork(const HistoryReport& report) {
  // Lengths are in minutes while `known` and `elevated` are in seconds, hence the factors of 60.
  // Each workflow's totals are added up from its sessions as they are made, so the two agree.
  WorkflowReport work;
  WorkflowReport::Workflow development;
  development.category = WorkflowCategory::development;
  WorkflowReport::Workflow everyday;
  everyday.category = WorkflowCategory::everyday;
  int i = 0;
  for (const HistoryReport::Day& day : report.recordedDays()) {
    const int minutes = int(day.totals.observedSeconds / 60);
    // A day under one full minute is dropped before the counter below moves, so it adds no
    // sessions and doesn't shift which days get pressure.
    if (minutes <= 0) continue;
    work.observedMinutes += minutes;
    // A 480-minute day gives a 240-minute session from 9:00 and a 96-minute one from 15:00;
    // integer division drops remainders.
    WorkflowReport::Session build{WorkflowCategory::development, day.interval.start + 9 * 3600, minutes / 2};
    build.known = build.minutes * 60;
    build.elevated = ++i % 4 == 0 ? 900 : 0;
    development.sessions.push_back(build);
    development.minutes += build.minutes;
    development.known += build.known;
    development.elevated += build.elevated;
    WorkflowReport::Session mail{WorkflowCategory::everyday, day.interval.start + 15 * 3600, minutes / 5};
    mail.known = mail.minutes * 60;
    everyday.sessions.push_back(mail);
    everyday.minutes += mail.minutes;
    everyday.known += mail.known;
  }
  work.workflows = {development, everyday};
  work.firstObserved = report.recordedDays().front().interval.start + 9 * 3600;
  return work;
}

TEST(AppsWorkflowsRenderTest, WorkflowsSection) {
  ASSERT_TRUE(test::fontsResolve());
  ViewContext context;
  const HistoryReport report = test::monthOfUse(kNow);
  const DateInterval period{report.window.start, report.through};
  const WorkflowReport work = monthOfWork(report);
  WorkflowReport idle;
  idle.observedMinutes = 135;
  struct State {
    const char* name;
    WorkflowReport report;
    bool included;
  };
  for (const State& state : {State{"workflows-off", {}, false}, State{"workflows-learning", {}, true},
                             State{"workflows-idle", idle, true}, State{"workflows", work, true}}) {
    WorkflowsSection section({state.report, period, test::utcDates(), state.included}, &context);
    renderAt(section, 764, state.name);
  }
  // Kept outside the loop so that its popover and its sheet can be opened after it is drawn.
  WorkflowsSection section({work, period, test::utcDates(), true}, &context);
  renderAt(section, 764, "workflows");
  section.helpButton()->click();
  ASSERT_TRUE(section.helpPopover()->isVisible());
  EXPECT_FALSE(test::renderAll(*section.helpPopover(), kArea, "workflows-help").empty());

  WorkflowDetailView detail(work.workflows.front(), test::utcDates(), {}, &context);
  detail.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(detail.width(), WorkflowDetailView::sheetWidth);
  EXPECT_FALSE(test::renderAll(detail, kArea, "workflow-detail").empty());

  // The sheet over the window: where the screen leaves it less than its content's height (run with
  // -platform offscreen:configfile= and a 1280 x 720 screen; the e2e run under a window manager does
  // it too), it scrolls, and the scroll bar stands beside the content, not over its right edge.
  section.show();
  section.openDetails(work.workflows.front());
  QDialog& sheet = *section.detailSheet();
  QCoreApplication::sendPostedEvents();
  auto* scroll = sheet.findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  // Compares the bar with the heights instead of expecting one, so the check holds both where the
  // content fits and where it has to scroll.
  EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), section.detailView()->height() > scroll->viewport()->height());
  EXPECT_GE(scroll->viewport()->width(), WorkflowDetailView::sheetWidth);
  EXPECT_FALSE(test::renderAll(sheet, kArea, "workflow-detail-sheet").empty());
  sheet.reject();
}

// A year of work: hundreds of hours, dozens of sessions and most days kept as daily totals, each kind
// with the longest advice words.
WorkflowReport yearOfWork(Date through) {
  WorkflowReport report;
  // Minutes in all, sessions listed one by one, and days kept only as totals. The workflow figures
  // come from this table and are not sums of the sessions made below.
  const std::vector<std::tuple<WorkflowCategory, int, int, int>> kinds{{WorkflowCategory::development, 58'380, 34, 335},
                                                                       {WorkflowCategory::everyday, 24'100, 128, 331},
                                                                       {WorkflowCategory::photoDesign, 6'000, 12, 140},
                                                                       {WorkflowCategory::localAI, 1'330, 9, 1}};
  for (const auto& [category, minutes, sessions, days] : kinds) {
    WorkflowReport::Workflow workflow;
    workflow.category = category;
    workflow.minutes = minutes;
    workflow.summarizedDays = days;
    // Of every 60 seconds, 54 are known and 6 unknown, so the two together cover the workflow's
    // whole time.
    workflow.known = minutes * 54.0;
    workflow.elevated = workflow.known * 0.05;
    workflow.unknown = minutes * 6.0;
    workflow.cpu = minutes * 60.0;
    workflow.cpuHigh = minutes * 3.0;
    for (int i = 0; i < sessions; ++i) {
      // Sessions run from oldest to newest: of 34, the first lies 34 days back and the last one
      // day back, each moved on by nine hours. `*` and `%` bind before `+`, so lengths stay
      // between 60 and 459 minutes: index 10 gives 60 + 410 % 400 = 70.
      WorkflowReport::Session session{category, through - (sessions - i) * 86400.0 + 9 * 3600, 60 + i * 41 % 400};
      session.known = session.minutes * 60 * (i % 7 == 3 ? 0 : 1);
      // The first holds most of the elevated time, some others a little.
      session.elevated = i == 0 ? workflow.elevated * 0.8 : (i % 5 == 1 ? session.known * 0.02 : 0);
      workflow.sessions.push_back(session);
    }
    report.workflows.push_back(workflow);
    // The extra 2,000 minutes for each kind leave observed time outside the workflows: 97,810
    // minutes observed against 89,810 worked.
    report.observedMinutes += minutes + 2'000;
  }
  report.firstObserved = through - 365 * 86400.0;
  return report;
}

// A year's workflows at the window's ideal width: every summary whole on one line, the advice beside
// it wrapping; and the detail sheet of the longest.
TEST(AppsWorkflowsRenderTest, AYearOfWork) {
  ASSERT_TRUE(test::fontsResolve());
  ViewContext context;
  HistoryReportView page({}, {}, &context);
  page.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  HistoryReportInputs inputs;
  inputs.report = test::makeReport(365, kNow, 3600, HistoryRange::last(365));
  inputs.report->workflows = yearOfWork(kNow);
  inputs.appRecording = true;
  page.setInputs(inputs);
  page.resize(780, 900);
  page.show();
  QCoreApplication::processEvents();
  auto* section = page.findChild<WorkflowsSection*>();
  ASSERT_NE(section, nullptr);
  ASSERT_EQ(section->rows().size(), 4u);
  const WorkflowReport& work = inputs.report->workflows;
  // 58,380 minutes / 60 = 973 hours.
  EXPECT_EQ(WorkflowsSection::sessionSummary(work.workflows[0]), "973 h · 34 sessions · plus 335 older days");
  int summaries = 0;
  for (const QAbstractButton* row : section->rows()) {
    for (const TextView* text : row->findChildren<TextView*>()) {
      // The separator tells a summary from a row's other texts. The count checked after the loop
      // keeps the test from passing when no text matched.
      if (!text->text().contains(QStringLiteral(" · "))) continue;
      ++summaries;
      // The whole text must come back as a single line, so a wrapped summary and a shortened one
      // both fail.
      EXPECT_EQ(text->linesAt(text->width()), QStringList{text->text()}) << text->text().toStdString();
    }
  }
  EXPECT_EQ(summaries, 4);
  EXPECT_FALSE(test::renderAll(*section, kArea, "workflows-year").empty());

  WorkflowDetailView detail(work.workflows.front(), test::utcDates(), {}, &context);
  detail.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_FALSE(test::renderAll(detail, kArea, "workflow-detail-year").empty());
}

// The top of the page: workflows, the RAM card and the apps, as the window shows them.
TEST(AppsWorkflowsRenderTest, TopOfThePage) {
  ASSERT_TRUE(test::fontsResolve());
  test::ScenarioFixture icons{QStringLiteral("panel-busy")};
  ViewContext context;
  icons.showAppIcons(context);
  HistoryReport report = test::monthOfUse(kNow);
  report.apps = monthOfApps(report);
  report.workflows = monthOfWork(report);
  HistoryReportView page({}, {}, &context);
  page.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  HistoryReportInputs inputs;
  inputs.report = report;
  inputs.appRecording = true;
  inputs.hardware = ReportHardware{std::nullopt, 16ull << 30};
  page.setInputs(inputs);
  page.resize(780, 1400);
  page.show();
  QCoreApplication::sendPostedEvents();
  // The day is chosen before the apps are switched to it, so that the scope has a day to show.
  page.selection().set(report.days[22].interval.start);
  page.setSelectedAppScope(true);
  QCoreApplication::processEvents();
  EXPECT_TRUE(page.appsSection()->dayScope());
  EXPECT_FALSE(test::renderAll(page, kArea, "page-top").empty());
}

}  // namespace
}  // namespace tw
