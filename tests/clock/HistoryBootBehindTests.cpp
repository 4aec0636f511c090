#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "clock/ClockPatternPlayer.h"

namespace tw {
namespace {

using Step = test::ClockCaseStep;
using Kind = Step::Kind;
using namespace test::clockSpans;

// When the system's word comes to a boot whose clock started behind what the boot before recorded: never
// (the clock runs 26 h, so it is believed after a day of holding), in its first minute, after 20 min,
// after 4 h, or in a later run of the same boot (20 min, a restart, 10 min).
enum class Word { never, firstMinute, minutes, hours, laterRun };

struct BootBehind {
  std::string name;
  double behind;
  Word word;
};

void PrintTo(const BootBehind& c, std::ostream* os) { *os << c.name; }

// Two boots two minutes apart. The first recorded three hours at its clock (the seed): its own figures,
// its own app and its own kind of work. The second boot's clock is `behind` the first's, so it dates its
// first minutes at the first's. Every table is read: minutes, the rows kept aside, app and workflow rows,
// and the day rows once the day is folded.
class HistoryBootBehindTest : public test::ClockPatternPlayer {
 protected:
  static constexpr double firstFigure = 0.2;
  static constexpr double secondFigure = 0.7;

  void beforeSeed() override {
    gpu_ = firstFigure;
    app_ = QStringLiteral("org.example.Editor");
    passes_ = [this](bool) {
      AppUsageSample sample = test::editorSample(clock());
      for (auto& [identity, reading] : sample.processes) reading.app = {app_, app_};
      return sample;
    };
    tellKinds();
  }

  // The program in front is the one recording, and each app is a kind of work of its own.
  void tellKinds() {
    recorder_->apps().setPresence([this](const AppUsageSample& sample) {
      return std::optional(WorkflowPresence{sample.date, AppIdentity{app_, app_}, 2.0});
    });
    recorder_->apps().setClassify([](const AppIdentity& app, const std::optional<ProgramHint>&) {
      return app.id == QLatin1StringView("org.example.Editor") ? WorkflowCategory::development
                                                               : WorkflowCategory::video;
    });
  }
  void playTold(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      play(step);
      tellKinds();
    }
    recorder_->flush();
    deliver();
  }
  // The second boot: its clock `behind` the first's, its own figures and app.
  void startBehind(double behind) {
    gpu_ = secondFigure;
    app_ = QStringLiteral("org.example.Player");
    playTold({{Kind::start, 2 * minute, 0, -behind}});
  }
  // The system's word: the clock is set from a time server, right.
  std::vector<Step> word() const { return {{Kind::synchronized, 0, 0, 1}, {Kind::clockStep, -off_}}; }

  // The minutes of `table` in [from, to) that hold `figure`, kept aside with a flag `flagged` when given.
  std::int64_t withFigure(const char* table, double figure, std::int64_t from, std::int64_t to,
                          const QString& flagged = {}) {
    return count(QStringLiteral("SELECT count(DISTINCT minute) FROM %1 WHERE minute >= %2 AND minute < %3 AND gpu_s > "
                                "0 AND abs(gpu_sum / gpu_s - %4) < 1e-6 %5")
                     .arg(QLatin1StringView(table))
                     .arg(from)
                     .arg(to)
                     .arg(figure)
                     .arg(flagged.isEmpty() ? QString() : QStringLiteral("AND dated_wrong ") + flagged));
  }
  // The rows, kept aside or not, that hold `figure`.
  std::int64_t everyWith(double figure) {
    return count(QStringLiteral("SELECT (SELECT count(*) FROM minutes WHERE gpu_s > 0 AND abs(gpu_sum / gpu_s - %1) < "
                                "1e-6) + (SELECT count(*) FROM aside_minutes WHERE gpu_s > 0 AND abs(gpu_sum / gpu_s "
                                "- %1) < 1e-6)")
                     .arg(figure));
  }
  // The seed's minutes shown at their dates with their own figures.
  std::int64_t firstShown() { return withFigure("minutes", firstFigure, seedFrom_, seedTo_); }
  // What `select` reads at the seed's minutes.
  std::string atSeed(const QString& select) {
    return file().texts(select.arg(seedFrom_).arg(seedTo_)).join(QLatin1Char(' ')).toStdString();
  }
  // Every minute of every table, kept aside or not, holds at most 60 s.
  void expectWholeMinutes() {
    for (const char* table : {"minutes", "aside_minutes"}) {
      EXPECT_LE(real(QStringLiteral("SELECT coalesce(max(observed_s), 0) FROM %1").arg(QLatin1StringView(table))),
                60 + 1e-6)
          << table;
    }
    for (const char* table : {"app_minutes", "aside_app_minutes"}) {
      EXPECT_LE(real(QStringLiteral("SELECT coalesce(max(max(observed, memory_observed + memory_unavailable, "
                                    "cpu_observed + cpu_unavailable)), 0) FROM %1")
                         .arg(QLatin1StringView(table))),
                60 + 1e-6)
          << table;
    }
  }

  QString app_;
};

class HistoryBootBehindWordTest : public HistoryBootBehindTest, public ::testing::WithParamInterface<BootBehind> {};

// Whenever the word comes, every minute the first boot recorded is shown again at its dates with its own
// figures, app and kind of work; what the second boot recorded at those dates is kept aside, dated wrong
// once the word has come; nothing is deleted; and the day folds what is shown.
TEST_P(HistoryBootBehindWordTest, EveryMinuteOfTheBootBeforeIsShownAgainAndNothingIsDeleted) {
  const BootBehind& c = GetParam();
  const std::int64_t seedMinutes = seedTo_ - seedFrom_;
  const QString appRows = QStringLiteral(
      "SELECT m.minute || a.bundle FROM app_minutes m JOIN apps a ON a.id = m.app WHERE m.minute >= %1 AND m.minute < "
      "%2 ORDER BY 1");
  const QString kinds = QStringLiteral(
      "SELECT minute || category FROM workflow_minutes WHERE minute >= %1 AND minute < %2 ORDER BY minute");
  const std::string firstApps = atSeed(appRows);
  const std::string firstKinds = atSeed(kinds);
  ASSERT_GE(count(QStringLiteral("SELECT count(DISTINCT minute) FROM app_minutes")), seedMinutes);
  ASSERT_GE(count(QStringLiteral("SELECT count(*) FROM workflow_minutes")), seedMinutes - 3);

  startBehind(c.behind);
  switch (c.word) {
    case Word::never: playTold({{Kind::run, 26 * hour}}); break;
    case Word::firstMinute: playTold({{Kind::run, 30}}); break;
    case Word::minutes: playTold({{Kind::run, 20 * minute}}); break;
    case Word::hours: playTold({{Kind::run, 4 * hour}}); break;
    case Word::laterRun: playTold({{Kind::run, 20 * minute}, {Kind::restart}, {Kind::run, 10 * minute}}); break;
  }
  // The rows the second boot's clock dated so far.
  const std::int64_t second = everyWith(secondFigure);
  const bool told = c.word != Word::never;
  if (told) playTold(word());
  playTold({{Kind::run, hour}});

  EXPECT_EQ(firstShown(), seedMinutes) << seedMinutes - firstShown() << " minutes of the boot before hidden";
  EXPECT_EQ(atSeed(appRows), firstApps);
  EXPECT_EQ(atSeed(kinds), firstKinds);
  // What the second boot recorded at those dates lies beside them: dated wrong once the word came.
  EXPECT_EQ(withFigure("aside_minutes", secondFigure, seedFrom_, seedTo_,
                       told ? QStringLiteral("<> 1") : QStringLiteral("NOT IN (1, 2)")),
            0);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM aside_app_minutes m JOIN apps a ON a.id = m.app WHERE "
                                 "a.bundle = 'org.example.Player' AND m.minute >= %1 AND m.minute < %2 AND "
                                 "m.dated_wrong NOT IN (%3)")
                      .arg(seedFrom_)
                      .arg(seedTo_)
                      .arg(told ? QStringLiteral("1") : QStringLiteral("1, 2"))),
            0);
  EXPECT_GE(everyWith(secondFigure), second) << "rows of the second boot deleted";
  expectWholeMinutes();

  // A month later the day folds: its rows hold what its minutes showed, nothing kept aside added.
  const std::int64_t seedDay = (seedFrom_ / 1440) * 1440;
  const auto shown = [this, seedDay](const QString& sql) {
    return real(sql.arg(seedDay).arg(seedDay + 1440)).value_or(0);
  };
  const double observed =
      shown(QStringLiteral("SELECT total(observed_s) FROM minutes WHERE minute >= %1 AND minute < %2"));
  const double editor = shown(QStringLiteral(
      "SELECT total(m.observed) FROM app_minutes m JOIN apps a ON a.id = m.app WHERE a.bundle = 'org.example.Editor' "
      "AND m.minute >= %1 AND m.minute < %2"));
  const double developed = shown(QStringLiteral(
      "SELECT count(*) FROM workflow_minutes WHERE category = 'development' AND minute >= %1 AND minute < %2"));
  const std::int64_t aside = count(QStringLiteral("SELECT count(*) FROM aside_minutes"));
  playTold({{Kind::start, 33 * day}, {Kind::run, 10 * minute}});
  EXPECT_NEAR(
      real(QStringLiteral("SELECT observed_s FROM day_summaries WHERE start_minute = %1").arg(seedDay)).value_or(0),
      observed, 1e-6);
  EXPECT_NEAR(real(QStringLiteral("SELECT total(d.observed) FROM app_days d JOIN apps a ON a.id = d.app WHERE "
                                  "a.bundle = 'org.example.Editor' AND d.start_minute = %1")
                       .arg(seedDay))
                  .value_or(0),
              editor, 1e-6);
  EXPECT_EQ(
      real(QStringLiteral("SELECT minutes FROM workflow_days WHERE category = 'development' AND start_minute = %1")
               .arg(seedDay))
          .value_or(0),
      developed);
  EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM aside_minutes")), aside);
}

std::vector<BootBehind> bootsBehind() {
  const struct {
    const char* name;
    double behind;
  } offsets[] = {{"7_min", 7 * minute}, {"50_min", 50 * minute}, {"5_h_local_time", 5 * hour}};
  const struct {
    const char* name;
    Word word;
  } words[] = {{"no_word", Word::never},
               {"word_in_the_first_minute", Word::firstMinute},
               {"word_after_20_min", Word::minutes},
               {"word_after_4_h", Word::hours},
               {"word_in_a_later_run", Word::laterRun}};
  std::vector<BootBehind> cases;
  for (const auto& offset : offsets) {
    for (const auto& word : words) {
      cases.push_back({std::string(offset.name) + "_behind_" + word.name, offset.behind, word.word});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryBootBehindWordTest, ::testing::ValuesIn(bootsBehind()),
                         [](const ::testing::TestParamInfo<BootBehind>& info) { return info.param.name; });

class HistoryBootAfterOneAheadTest : public HistoryBootBehindTest, public ::testing::WithParamInterface<BootBehind> {};

// Either clock may be the wrong one. Here the boot before ran `behind` ahead for two hours, taken for the
// time at its start, and the next boot's clock is right, so it dates its first minutes at the dates the
// boot before used. Without the word what the boot before recorded stays shown, and the right clock records
// beside it. The word, whenever it comes, shows the right clock's minutes at their dates from then on, and
// those it recorded beside, and keeps what the boot before dated there aside as dated wrong. Nothing is
// deleted.
TEST_P(HistoryBootAfterOneAheadTest, TheWordShowsTheRightClocksMinutesAndNothingIsHiddenWithoutIt) {
  const BootBehind& c = GetParam();
  constexpr double aheadFigure = 0.5;
  gpu_ = aheadFigure;
  playTold({{Kind::start, hour, 0, c.behind}});
  const std::int64_t aheadFrom = clock().now().minuteCeil();
  playTold({{Kind::run, 2 * hour}});
  const std::int64_t aheadTo = clock().now().minuteFloor();
  const std::int64_t ahead = everyWith(aheadFigure);

  startBehind(0);
  const std::int64_t rightFrom = clock().now().minuteCeil() + 1;
  switch (c.word) {
    case Word::never: playTold({{Kind::run, c.behind + hour}}); break;
    case Word::firstMinute: playTold({{Kind::run, 30}}); break;
    default: playTold({{Kind::run, 20 * minute}}); break;
  }
  const bool told = c.word != Word::never;
  if (told) playTold(word());
  const std::int64_t toldFrom = clock().now().minuteCeil() + 1;
  playTold({{Kind::run, c.behind + hour}});
  const std::int64_t rightTo = clock().now().minuteFloor();

  if (told) {
    EXPECT_EQ(withFigure("minutes", secondFigure, toldFrom, rightTo), rightTo - toldFrom);
    EXPECT_EQ(withFigure("aside_minutes", aheadFigure, rightFrom, aheadTo, QStringLiteral("<> 1")), 0);
    EXPECT_EQ(withFigure("aside_minutes", secondFigure, rightFrom, rightTo), 0);
  } else {
    EXPECT_EQ(withFigure("minutes", aheadFigure, aheadFrom, aheadTo), aheadTo - aheadFrom);
    EXPECT_EQ(withFigure("aside_minutes", secondFigure, rightFrom, aheadTo, QStringLiteral("<> 2")), 0);
    EXPECT_EQ(withFigure("minutes", secondFigure, aheadTo + 1, rightTo), rightTo - aheadTo - 1);
  }
  EXPECT_EQ(everyWith(aheadFigure), ahead) << "rows of the boot before deleted";
  EXPECT_EQ(firstShown(), seedTo_ - seedFrom_);
  expectWholeMinutes();
}

std::vector<BootBehind> bootsAhead() {
  std::vector<BootBehind> cases;
  for (const auto& [name, ahead] :
       {std::pair{"7_min", 7 * minute}, std::pair{"50_min", 50 * minute}, std::pair{"5_h", 5 * hour}}) {
    for (const auto& [when, word] :
         {std::pair{"no_word", Word::never}, std::pair{"word_in_the_first_minute", Word::firstMinute},
          std::pair{"word_after_20_min", Word::minutes}}) {
      cases.push_back({std::string(name) + "_ahead_then_right_" + when, ahead, word});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, HistoryBootAfterOneAheadTest, ::testing::ValuesIn(bootsAhead()),
                         [](const ::testing::TestParamInfo<BootBehind>& info) { return info.param.name; });

}  // namespace
}  // namespace tw
