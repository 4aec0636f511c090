/*
 * Checks the state behind the share sheet without any widget: when it renders, how long it waits
 * for icons and which results it lets through. A stub renderer records each call and hands back
 * fixed bytes, and time moves only when a test advances the manual scheduler. Two fixtures differ
 * in the icon cache's worker: with none the icons are there at once, with the held one the loads
 * never run and the model has to give up waiting.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <memory>
#include <vector>

#include "FakeClipboard.h"
#include "ReportShareTestContent.h"
#include "platform/Worker.h"
#include "platform/fake/FakeAppIconSource.h"
#include "platform/fake/FakeProcessSource.h"
#include "platform/fake/ManualClock.h"
#include "platform/fake/ManualScheduler.h"
#include "ui/advisor/ReportShareModel.h"
#include "ui/kit/AppIconCache.h"

namespace tw {
namespace {

using Model = ReportShareModel;

// Never runs the loads: icons that never arrive.
class HeldWorker final : public Worker {
 public:
  // Queued jobs are kept and never called, so a posted load stays open for the whole test.
  void post(std::function<void()> job) override { jobs.push_back(std::move(job)); }
  // Work that is waited for runs here and now and counts as done; holding it too would leave the
  // caller without its result.
  bool postAndWait(std::function<void()> job, std::chrono::milliseconds) override {
    job();
    return true;
  }
  std::vector<std::function<void()>> jobs;
};

struct RendererCall {
  bool includesAppNames;
  QStringList iconIds;
};

class ReportShareModelTest : public ::testing::Test {
 protected:
  // The cache is built from the source and processes declared before it, and a null worker stands
  // for loads that finish at once.
  explicit ReportShareModelTest(bool holdLoads = false)
      : cache_(source_, processes_, holdLoads ? std::make_unique<HeldWorker>() : nullptr) {}

  std::unique_ptr<Model> makeModel() {
    auto model = std::make_unique<Model>(test::shareRequest(), QLocale(QLocale::English, QLocale::UnitedStates),
                                         &cache_, scheduler_, clipboard_);
    model->setRenderer([this](const ReportShareContent& content, const Model::Icons& icons) {
      calls_.push_back({content.includesAppNames, icons.keys()});
      if (failing_) return std::optional<ReportShareImageOutput>();
      return std::optional<ReportShareImageOutput>({QByteArray("png"), 1440, 100});
    });
    QObject::connect(model.get(), &Model::phaseChanged, [this] { ++phaseNotes_; });
    QObject::connect(model.get(), &Model::copiedChanged, [this] { ++copiedNotes_; });
    return model;
  }

  // Sleeps of 50 ms until the renderer is called, at most `limit`.
  int sleepsUntilRendered(int limit = 100) {
    // Compares with the count on entry, so earlier renders do not end the loop; a renderer that is
    // never called gives the limit.
    const std::size_t before = calls_.size();
    int sleeps = 0;
    while (calls_.size() == before && sleeps < limit) {
      scheduler_.advance(Model::iconWaitSeconds);
      ++sleeps;
    }
    return sleeps;
  }

  // Declaration order is construction order: scheduler and processes take the clock, the cache
  // takes the source and processes.
  ManualClock clock_{Date(1'700'000'000), 1000};
  ManualScheduler scheduler_{clock_};
  FakeAppIconSource source_;
  FakeProcessSource processes_{clock_};
  AppIconCache cache_;
  test::FakeClipboard clipboard_{false};
  std::vector<RendererCall> calls_;
  bool failing_ = false;
  int phaseNotes_ = 0;
  int copiedNotes_ = 0;
};

class ReportShareModelHeldIconsTest : public ReportShareModelTest {
 protected:
  ReportShareModelHeldIconsTest() : ReportShareModelTest(true) {}
};

TEST_F(ReportShareModelTest, OpeningRendersOnceWithoutIcons) {
  auto model = makeModel();
  EXPECT_EQ(model->phase(), Model::Phase(Model::Rendering{}));
  EXPECT_FALSE(model->readyImage());
  model->render();
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_FALSE(calls_[0].includesAppNames);
  EXPECT_TRUE(calls_[0].iconIds.isEmpty());
  EXPECT_TRUE(source_.applicationQuestions.isEmpty());
  EXPECT_TRUE(std::holds_alternative<Model::Ready>(model->phase()));
  ASSERT_TRUE(model->readyImage());
  EXPECT_EQ(model->readyImage()->png, "png");
}

TEST_F(ReportShareModelTest, ToggleMovesToRenderingAndClearsCopiedAtOnce) {
  auto model = makeModel();
  model->render();
  model->setCopied(true);
  for (const bool include : {true, false}) {
    SCOPED_TRACE(include);
    // Set again on each pass, because the toggle before it cleared the mark.
    model->setCopied(true);
    model->setIncludeAppNames(include);
    EXPECT_EQ(model->phase(), Model::Phase(Model::Rendering{}));
    EXPECT_FALSE(model->copied());
    EXPECT_FALSE(model->readyImage());
    model->render();
    EXPECT_TRUE(model->readyImage());
  }
}

TEST_F(ReportShareModelTest, CachedIconsNeedNoWaitAndEachIdIsAskedOnce) {
  auto model = makeModel();
  model->setIncludeAppNames(true);
  model->render();
  // No sleep is queued: the icons were complete when first checked, and render() drew before it
  // returned.
  EXPECT_EQ(scheduler_.pendingCount(), 0u);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_TRUE(calls_[0].includesAppNames);
  QStringList ids = calls_[0].iconIds;
  ids.sort();
  EXPECT_EQ(ids, (QStringList{"code-editor", "web-browser"}));
  QStringList asked = source_.applicationQuestions;
  asked.removeDuplicates();
  // Removing duplicates must not shorten the list, or some id was asked for twice.
  EXPECT_EQ(asked.size(), source_.applicationQuestions.size());
}

TEST_F(ReportShareModelTest, WithoutACacheEveryIconIsGenericAtOnce) {
  Model model(test::shareRequest(), QLocale(QLocale::English, QLocale::UnitedStates), nullptr, scheduler_, clipboard_);
  Model::Icons gathered;
  ReportShareContent content = test::tightMonthContent();
  // The callback has to run before gatherIcons returns, as the checks below read its result
  // without moving time.
  model.gatherIcons(content, [&gathered](Model::Icons icons) { gathered = std::move(icons); });
  EXPECT_EQ(scheduler_.pendingCount(), 0u);
  ASSERT_EQ(gathered.size(), 3);
  EXPECT_EQ(gathered.value("org.example.Mail").pixelColor(32, 32),
            Model::rasterizedIcon(AppIconCache::genericApplicationIcon(), 64).pixelColor(32, 32));
}

TEST_F(ReportShareModelTest, IconsAreRedrawnAt64Pixels) {
  QImage big(300, 300, QImage::Format_ARGB32);
  big.fill(QColor(255, 0, 255));
  const QImage small = Model::rasterizedIcon(big, 64);
  EXPECT_EQ(small.size(), QSize(64, 64));
  EXPECT_EQ(small.devicePixelRatio(), 4);
  EXPECT_EQ(small.pixelColor(32, 32), QColor(255, 0, 255));
}

TEST_F(ReportShareModelHeldIconsTest, AnIconThatNeverComesEndsTheWaitAfter30Sleeps) {
  auto model = makeModel();
  model->setIncludeAppNames(true);
  model->render();
  EXPECT_TRUE(calls_.empty());
  // 30 sleeps of 50 ms make a wait of 1.5 seconds, after which both ids still get an image to
  // draw.
  EXPECT_EQ(sleepsUntilRendered(), 30);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].iconIds.size(), 2);
  EXPECT_TRUE(model->readyImage());
}

TEST_F(ReportShareModelHeldIconsTest, OnlyTheLatestRunWrites) {
  auto model = makeModel();
  model->setIncludeAppNames(true);
  model->render();
  scheduler_.advance(0.5);
  model->render();  // the sheet's task restarted: the first run must not write
  // The first run would end at 1.5 s; the second began at 0.5 and ends at 2.0. The clock is now at
  // 1.7, so a call here could only come from the first, and at 2.1 the second has made its one
  // call.
  scheduler_.advance(1.2);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(model->phase(), Model::Phase(Model::Rendering{}));
  scheduler_.advance(0.4);
  EXPECT_EQ(calls_.size(), 1u);
  EXPECT_TRUE(model->readyImage());
  scheduler_.advance(5);
  EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(ReportShareModelHeldIconsTest, AChangedCheckboxOrAClosedSheetDropsTheRun) {
  auto model = makeModel();
  model->setIncludeAppNames(true);
  model->render();
  scheduler_.advance(0.2);
  model->cancel();
  scheduler_.advance(5);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(model->phase(), Model::Phase(Model::Rendering{}));

  // A run whose content no longer matches the checkbox when its icons are in.
  source_.applicationQuestions.clear();
  auto second = makeModel();
  second->setIncludeAppNames(true);
  second->render();
  scheduler_.advance(0.2);
  // No new render() follows, so the old run ends with its result dropped and the phase stays at
  // rendering.
  second->setIncludeAppNames(false);
  scheduler_.advance(5);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(second->phase(), Model::Phase(Model::Rendering{}));
}

TEST_F(ReportShareModelTest, ReadyImageOnlyForTheCurrentChoice) {
  auto model = makeModel();
  model->render();
  const Model::Ready ready = std::get<Model::Ready>(model->phase());
  for (const bool built : {false, true}) {
    Model::Ready shown = ready;
    shown.content.includesAppNames = built;
    model->setPhase(shown);
    EXPECT_EQ(model->readyImage().has_value(), built == model->includeAppNames());
  }
}

TEST_F(ReportShareModelTest, EqualValuesNotifyNobody) {
  auto model = makeModel();
  // A new model is already rendering and not copied, so neither call changes anything.
  model->setPhase(Model::Rendering{});
  model->setCopied(false);
  EXPECT_EQ(phaseNotes_, 0);
  EXPECT_EQ(copiedNotes_, 0);
  model->render();
  EXPECT_EQ(phaseNotes_, 1);
  const Model::Phase ready = model->phase();
  model->setPhase(ready);
  EXPECT_EQ(phaseNotes_, 1);
  model->setCopied(true);
  model->setCopied(true);
  EXPECT_EQ(copiedNotes_, 1);
  // The box is already off, so this neither starts over nor drops the image.
  model->setIncludeAppNames(false);
  EXPECT_EQ(phaseNotes_, 1);
}

TEST_F(ReportShareModelTest, ARendererWithoutOutputFails) {
  failing_ = true;
  auto model = makeModel();
  model->render();
  EXPECT_EQ(model->phase(), Model::Phase(Model::Failed{}));
  EXPECT_FALSE(model->readyImage());
}

TEST_F(ReportShareModelTest, ACopyThatDidNotReachTheClipboardFails) {
  auto model = makeModel();
  // The fixture's clipboard is built with false and does not take the data, which the model has to
  // report.
  EXPECT_FALSE(model->writeImage("png bytes"));
}

}  // namespace
}  // namespace tw
