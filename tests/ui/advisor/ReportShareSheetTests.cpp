/*
 * Checks the share sheet as a user meets it: what shows while the image is drawn, what Return and
 * Escape do from different places, and how a copy is confirmed. The sheet first paints itself with
 * its progress bar and draws the image afterwards, so tests go through show(), processEvents() for
 * the paint and advance(0) for the rendering, in that order. The open() helper runs all three or
 * stops before them to let a test look at the state in between. Scheduler and announcements are
 * shared by the sheets of one test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "FakeClipboard.h"
#include "RenderHarness.h"
#include "ReportShareTestContent.h"
#include "analysis/SpokenText.h"
#include "platform/Worker.h"
#include "platform/fake/FakeAppIconSource.h"
#include "platform/fake/FakeProcessSource.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"
#include "ui/advisor/ReportShareModel.h"
#include "ui/advisor/ReportShareSheet.h"
#include "ui/kit/AppIconCache.h"
#include "ui/kit/ReturnKey.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

using Model = ReportShareModel;

// Never runs the loads, so a rendering with app names waits.
class HeldWorker final : public Worker {
 public:
  // Loads are stored and not run, so the icon wait can end only by its time limit.
  void post(std::function<void()> job) override { jobs.push_back(std::move(job)); }
  bool postAndWait(std::function<void()> job, std::chrono::milliseconds) override {
    job();
    return true;
  }
  std::vector<std::function<void()>> jobs;
};

// Counts the paints of a widget that happen while its sheet's model is rendering.
class RenderingPaints final : public QObject {
 public:
  // The filter sees events before the widget does. The model is held by reference and has to
  // outlive this object, which the tests get by declaring it after the sheet.
  RenderingPaints(QWidget& watched, const ReportShareModel& model) : model_(model) { watched.installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && std::holds_alternative<ReportShareModel::Rendering>(model_.phase())) ++count;
    return false;
  }

 private:
  const ReportShareModel& model_;
};

class ReportShareSheetTest : public ::testing::Test {
 protected:
  // Shown, drawn and rendered, unless `show` is false. With `cachedIcons` every icon is at hand.
  std::unique_ptr<ReportShareSheet> open(bool withApps = true, bool failing = false, bool show = true,
                                         bool cachedIcons = false) {
    auto* model = new Model(test::shareRequest(withApps), QLocale(QLocale::English, QLocale::UnitedStates),
                            cachedIcons ? &instantCache_ : &cache_, scheduler_, clipboard_);
    // Only the failing case swaps the renderer, and does so before the sheet is shown; the rest
    // draw with the model's own.
    if (failing)
      model->setRenderer(
          [](const ReportShareContent&, const Model::Icons&) { return std::optional<ReportShareImageOutput>(); });
    auto sheet = std::make_unique<ReportShareSheet>(model);
    // A fixed palette keeps saved pictures independent of the desktop's theme.
    sheet->setPalette(test::palette(test::Appearance::light));
    QObject::connect(sheet.get(), &ReportShareSheet::announced, [this](const QString& text) { announced_ << text; });
    if (show) {
      sheet->show();
      QApplication::processEvents();  // lays the sheet out and draws it
      scheduler_.advance(0);          // the rendering that waited for the first paint
    }
    return sheet;
  }

  // Sent straight to the widget and handled before the call returns, so the outcome can be checked
  // on the next line. The widget need not have the focus, which is why tests set it where it
  // matters.
  static void press(QWidget& widget, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &down);
  }

  ManualClock clock_{Date(1'700'000'000), 1000};
  ManualScheduler scheduler_{clock_};
  FakeAppIconSource source_;
  FakeProcessSource processes_{clock_};
  // Two caches over the same sources: this one never gets its icons, the next has them at once.
  AppIconCache cache_{source_, processes_, std::make_unique<HeldWorker>()};
  AppIconCache instantCache_{source_, processes_, nullptr};
  test::FakeClipboard clipboard_;
  QStringList announced_;
};

TEST_F(ReportShareSheetTest, OpensUntickedRenderingAndDisabled) {
  // Not shown yet, hence isHidden() in the checks: isVisible() is false for every child of a
  // window that is not shown.
  auto sheet = open(true, false, false);
  EXPECT_FALSE(sheet->checkbox()->isChecked());
  EXPECT_FALSE(sheet->progress()->isHidden());
  EXPECT_FALSE(sheet->copyButton()->isEnabled());
  EXPECT_TRUE(sheet->errorLabel()->isHidden());
  EXPECT_EQ(sheet->width(), 560);
  // The sheet is drawn with its progress bar first; the rendering waits for that paint.
  RenderingPaints paints(*sheet->progress(), sheet->model());
  sheet->show();
  QApplication::processEvents();
  EXPECT_TRUE(std::holds_alternative<Model::Rendering>(sheet->model().phase()));
  EXPECT_GT(paints.count, 0);
  EXPECT_FALSE(sheet->copyButton()->isEnabled());
  // The one entry is the rendering, due at once but held until the scheduler turns.
  EXPECT_EQ(scheduler_.pendingCount(), 1u);
  scheduler_.advance(0);
  EXPECT_TRUE(sheet->progress()->isHidden());
  EXPECT_TRUE(sheet->copyButton()->isEnabled());
  EXPECT_EQ(sheet->copyButton()->text(), "Copy Image");
  const auto& ready = std::get<Model::Ready>(sheet->model().phase());
  EXPECT_EQ(sheet->preview()->accessibleName(), "Preview of the report image");
  EXPECT_EQ(sheet->preview()->accessibleDescription(), spokenSentences(ready.content.textLines()));
  // The image has two pixels per point, so at a width of 1440 / 2 = 720 the preview must ask for
  // half the pixel height.
  EXPECT_EQ(sheet->preview()->heightForWidth(ready.output.pixelWidth / 2), ready.output.pixelHeight / 2);
}

TEST_F(ReportShareSheetTest, CheckboxOnlyWithAppUsage) {
  EXPECT_FALSE(open(true)->checkbox()->isHidden());
  EXPECT_TRUE(open(false)->checkbox()->isHidden());
}

TEST_F(ReportShareSheetTest, TickingRendersAgainWithNames) {
  auto sheet = open();
  sheet->checkbox()->setChecked(true);
  EXPECT_FALSE(sheet->copyButton()->isEnabled());
  EXPECT_FALSE(sheet->progress()->isHidden());
  // Two seconds outlast the icon wait of 30 sleeps at 50 ms, 1.5 seconds.
  scheduler_.advance(2);  // the icons never come: the wait ends
  EXPECT_TRUE(sheet->copyButton()->isEnabled());
  EXPECT_TRUE(std::get<Model::Ready>(sheet->model().phase()).content.includesAppNames);
}

TEST_F(ReportShareSheetTest, TickingWithEveryIconCachedDrawsTheRenderingStateFirst) {
  // With all icons at hand nothing else delays the drawing, so a model that rendered straight away
  // would skip the progress bar. Both directions are tried.
  for (const bool include : {true, false}) {
    SCOPED_TRACE(include);
    auto sheet = open(true, false, true, true);
    // To untick, the box must first be ticked and that rendering finished.
    if (!include) {
      sheet->checkbox()->setChecked(true);
      QApplication::processEvents();
      scheduler_.advance(0);
    }
    ASSERT_TRUE(sheet->model().readyImage());
    RenderingPaints paints(*sheet->progress(), sheet->model());
    sheet->checkbox()->setChecked(include);
    EXPECT_FALSE(sheet->copyButton()->isEnabled());
    EXPECT_FALSE(sheet->progress()->isHidden());
    QApplication::processEvents();
    EXPECT_TRUE(std::holds_alternative<Model::Rendering>(sheet->model().phase()));
    EXPECT_GT(paints.count, 0);
    scheduler_.advance(0);  // no icon wait: only the turn after the paint
    ASSERT_TRUE(sheet->model().readyImage());
    EXPECT_EQ(std::get<Model::Ready>(sheet->model().phase()).content.includesAppNames, include);
    EXPECT_TRUE(sheet->copyButton()->isEnabled());
  }
}

TEST_F(ReportShareSheetTest, ClosingDropsTheRenderingThatWaitsForThePaint) {
  auto sheet = open(true, false, false);
  sheet->show();
  QApplication::processEvents();
  ASSERT_EQ(scheduler_.pendingCount(), 1u);
  // Closing takes the queued rendering out of the scheduler, so the advance below finds nothing to
  // run and the phase stays as it was.
  sheet->reject();
  EXPECT_EQ(scheduler_.pendingCount(), 0u);
  scheduler_.advance(1);
  EXPECT_TRUE(std::holds_alternative<Model::Rendering>(sheet->model().phase()));
}

// Copy Image is the default: once the image is ready, Return copies from the checkbox the sheet opens on and
// leaves it unticked; Return on Close presses Close, and so does Escape anywhere.
TEST_F(ReportShareSheetTest, ReturnCopiesFromTheCheckboxAndPressesClose) {
  const ReturnPressesFocus returnKey;
  auto sheet = open();
  ASSERT_TRUE(sheet->checkbox()->isVisible());
  sheet->checkbox()->setFocus(Qt::TabFocusReason);
  press(*sheet->checkbox(), Qt::Key_Return);
  // Return must reach Copy Image without toggling the box that has the focus.
  EXPECT_FALSE(sheet->checkbox()->isChecked());
  EXPECT_FALSE(sheet->model().includeAppNames());
  const auto ready = sheet->model().readyImage();
  ASSERT_TRUE(ready);
  EXPECT_EQ(clipboard_.data("image/png"), ready->png);
  EXPECT_EQ(announced_, QStringList{"Image copied"});
  EXPECT_EQ(sheet->copyButton()->text(), "Copied");
  ASSERT_TRUE(sheet->isVisible());
  sheet->closeButton()->setFocus(Qt::TabFocusReason);
  press(*sheet->closeButton(), Qt::Key_Return);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(sheet->result(), QDialog::Rejected);
  EXPECT_EQ(announced_.size(), 1);

  // A new sheet, as the first has been closed; assigning it destroys the old one.
  sheet = open();
  sheet->checkbox()->setFocus(Qt::TabFocusReason);
  press(*sheet->checkbox(), Qt::Key_Escape);
  EXPECT_FALSE(sheet->isVisible());
}

// Before the image is ready Return copies nothing, and it ticks nothing.
TEST_F(ReportShareSheetTest, ReturnBeforeTheImageCopiesNothing) {
  const ReturnPressesFocus returnKey;
  // advance(0) is never called here, so the image is still outstanding when Return arrives.
  auto sheet = open(true, false, false);
  sheet->show();
  sheet->checkbox()->setFocus(Qt::TabFocusReason);
  press(*sheet->checkbox(), Qt::Key_Return);
  EXPECT_FALSE(sheet->checkbox()->isChecked());
  EXPECT_TRUE(clipboard_.data("image/png").isEmpty());
  EXPECT_TRUE(sheet->isVisible());
}

// Return copies on the sheet as it opens, from the focus the sheet gives itself, with the checkbox or without it:
// while the image is drawn the sheet holds the keyboard and Return presses nothing, neither Close nor a box;
// once the image is ready Copy Image has the keyboard.
TEST_F(ReportShareSheetTest, ReturnCopiesFromTheSheetsOwnFirstFocus) {
  const ReturnPressesFocus returnKey;
  for (const bool withApps : {false, true}) {
    SCOPED_TRACE(withApps ? "with the checkbox" : "a report without app usage");
    // Both passes share the list, and the second expects exactly one entry again.
    announced_.clear();
    auto sheet = open(withApps, false, false);
    sheet->show();
    QApplication::processEvents();
    ASSERT_TRUE(sheet->isActiveWindow());
    EXPECT_EQ(sheet->checkbox()->isVisible(), withApps);
    QWidget* first = QApplication::focusWidget();
    // The sheet itself has the keyboard, not a button or the box, so an early Return finds nothing
    // to press. The stream names the widget that had it instead.
    EXPECT_EQ(first, sheet.get()) << (first ? first->metaObject()->className() : "nothing") << " has the keyboard";
    ASSERT_TRUE(first);
    press(*first, Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(announced_.isEmpty());

    scheduler_.advance(0);  // the image, drawn after the first paint
    const auto ready = sheet->model().readyImage();
    ASSERT_TRUE(ready);
    // The button could not take the focus while disabled; it gets it when the image is ready.
    EXPECT_EQ(QApplication::focusWidget(), sheet->copyButton());
    press(*QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(clipboard_.data("image/png"), ready->png);
    EXPECT_EQ(announced_, QStringList{"Image copied"});
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->checkbox()->isChecked());
  }
}

TEST_F(ReportShareSheetTest, CopiedLastsTwoSecondsFromTheFirstCopy) {
  auto sheet = open();
  sheet->copy();
  scheduler_.advance(1.5);
  // Copied again at 1.5 s, the label still goes back at 2.0. A timer restarted by the second copy
  // would hold it until 3.5.
  sheet->copy();
  EXPECT_EQ(sheet->copyButton()->text(), "Copied");
  scheduler_.advance(0.5);
  EXPECT_EQ(sheet->copyButton()->text(), "Copy Image");
  EXPECT_FALSE(sheet->model().copied());
}

TEST_F(ReportShareSheetTest, AFailedWriteIsNotAnnounced) {
  // A clipboard of its own that takes nothing; open() always uses the fixture's, so the sheet is
  // built by hand.
  test::FakeClipboard refusing(false);
  auto* model =
      new Model(test::shareRequest(), QLocale(QLocale::English, QLocale::UnitedStates), &cache_, scheduler_, refusing);
  ReportShareSheet sheet(model);
  QObject::connect(&sheet, &ReportShareSheet::announced, [this](const QString& text) { announced_ << text; });
  sheet.show();
  QApplication::processEvents();
  scheduler_.advance(0);
  // Makes sure the image was there to copy, so what fails below is the write and not a missing
  // image.
  ASSERT_TRUE(model->readyImage());
  sheet.copy();
  EXPECT_FALSE(model->copied());
  EXPECT_EQ(sheet.copyButton()->text(), "Copy Image");
  EXPECT_TRUE(announced_.isEmpty());
  // No timer is left to take back a label that never changed.
  EXPECT_EQ(scheduler_.pendingCount(), 0u);
}

TEST_F(ReportShareSheetTest, FailedShowsTheErrorBesideClose) {
  auto sheet = open(true, true);
  EXPECT_TRUE(std::holds_alternative<Model::Failed>(sheet->model().phase()));
  EXPECT_FALSE(sheet->errorLabel()->isHidden());
  EXPECT_FALSE(sheet->copyButton()->isEnabled());
  EXPECT_EQ(sheet->preview()->height(), 200);
  EXPECT_LT(sheet->errorLabel()->geometry().right(), sheet->closeButton()->geometry().left());
}

TEST_F(ReportShareSheetTest, Renders) {
  // Stops before any picture is saved if the fonts are not there.
  ASSERT_TRUE(test::fontsResolve());
  {
    // As it first shows, before the image is drawn.
    auto sheet = open(true, false, false);
    sheet->show();
    QApplication::processEvents();
    sheet->adjustSize();
    EXPECT_TRUE(test::saveArtifact(test::grab(*sheet, 2), "advisor", "share-sheet-rendering@2x.png"));
  }
  for (const bool failing : {false, true}) {
    auto sheet = open(true, failing);
    sheet->adjustSize();
    EXPECT_LE(sheet->height(), 720);
    EXPECT_TRUE(test::saveArtifact(test::grab(*sheet, 2), "advisor",
                                   failing ? "share-sheet-failed@2x.png" : "share-sheet-ready@2x.png"));
  }
}

}  // namespace
}  // namespace tw
