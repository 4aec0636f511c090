/*
 * Pins the text made from percentages, byte amounts, numbers, durations, temperatures and the chip
 * line, mostly by tables of input and expected text run through a loop. The cases sit close to
 * rounding boundaries or have missing, non-finite or negative input. Some calls are given a
 * locale; integer uses the default one, so its expected text depends on the locale in force.
 */
#include "sampling/Format.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace tw {
namespace {

// Expected for missing or non-finite values in most tables, though Format::duration and
// durationRoundedUp give "0 min" for nan.
const QString dash = QStringLiteral("\u2013");
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

const QLocale english(QLocale::English, QLocale::UnitedStates);
const QLocale german(QLocale::German, QLocale::Germany);

struct OptionalCase {
  std::optional<double> value;
  QString expected;
};

TEST(FormatTest, Percent) {
  const std::vector<OptionalCase> cases = {
      {std::nullopt, dash}, {inf, dash},    {-inf, dash}, {nan, dash},   {-0.3, "0%"}, {0, "0%"},
      {0.125, "13%"},       {0.994, "99%"}, {1, "100%"},  {1.4, "100%"},
  };
  for (const auto& c : cases) {
    // A failure traced as -1 is the case without a value, as no case in this table holds -1
    // itself.
    SCOPED_TRACE(c.value ? *c.value : -1);
    EXPECT_EQ(Format::percent(c.value), c.expected);
  }
}

TEST(FormatTest, PercentBounded) {
  // Only the true ends read 0% and 100%: 0.004 would round to 0% and 0.995 to 100%, but they give
  // "<1%" and ">99%". From 0.005 normal rounding applies, and a negative share is held at 0%.
  const std::vector<OptionalCase> cases = {
      {std::nullopt, dash}, {nan, dash},     {0, "0%"},       {0.004, "<1%"}, {0.005, "1%"},
      {0.994, "99%"},       {0.995, ">99%"}, {0.999, ">99%"}, {1, "100%"},    {-0.2, "0%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? *c.value : -1);
    EXPECT_EQ(Format::percentBounded(c.value), c.expected);
  }
}

TEST(FormatTest, ByteAmounts) {
  struct Case {
    std::uint64_t bytes;
    QString memory;
    QString memoryGerman;
    QString gigabytes;
    QString wholeGigabytes;
  };
  // The units are powers of two despite the MB and GB labels. memory moves to GB as soon as the
  // megabytes would round to 1024, so "1024 MB" does not appear: 1023.4 stays in MB and 1023.5
  // reads 1.0 GB. wholeGigabytes rounds halves up, 2.5 to 3, and puts no separator in 1235.
  const std::vector<Case> cases = {
      {0, "0 MB", "0 MB", "0.0 GB", "0 GB"},
      {MiB - 1, "<1 MB", "<1 MB", "0.0 GB", "0 GB"},
      {MiB, "1 MB", "1 MB", "0.0 GB", "0 GB"},
      {1023 * MiB + MiB * 4 / 10, "1023 MB", "1023 MB", "1.0 GB", "1 GB"},  // 1023.4 MiB
      {1023 * MiB + MiB / 2, "1.0 GB", "1,0 GB", "1.0 GB", "1 GB"},         // 1023.5 MiB
      {GiB * 5 / 2, "2.5 GB", "2,5 GB", "2.5 GB", "3 GB"},
      {GiB << 4, "16.0 GB", "16,0 GB", "16.0 GB", "16 GB"},
      {GiB * 2469 / 2, "1,234.5 GB", "1.234,5 GB", "1,234.5 GB", "1235 GB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(Format::memory(c.bytes, english), c.memory);
    EXPECT_EQ(Format::memory(c.bytes, german), c.memoryGerman);
    EXPECT_EQ(Format::gigabytes(c.bytes, english), c.gigabytes);
    EXPECT_EQ(Format::wholeGigabytes(c.bytes), c.wholeGigabytes);
  }
}

TEST(FormatTest, DecimalFollowsTheLocale) {
  EXPECT_EQ(Format::decimal(3.14159, english), "3.1");
  EXPECT_EQ(Format::decimal(3.14159, german), "3,1");
  EXPECT_EQ(Format::decimal(1234.56, english), "1,234.6");
  EXPECT_EQ(Format::decimal(1234.56, german), "1.234,6");
  EXPECT_EQ(Format::decimal(2, english), "2.0");
}

// Restores the default locale the test main pinned.
class DefaultLocale {
 public:
  explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
  ~DefaultLocale() { QLocale::setDefault(saved_); }

 private:
  // A default-constructed QLocale takes the current default, and members are built before the
  // constructor's body runs, so this holds the old locale before setDefault replaces it.
  QLocale saved_;
};

TEST(FormatTest, IntegerUsesTheCurrentLocale) {
  // Halves round away from zero, 2.5 to 3 and -2.5 to -3, and -0.4 loses its sign instead of
  // reading "-0".
  const std::vector<OptionalCase> cases = {
      {std::nullopt, dash}, {nan, dash}, {inf, dash}, {12345.6, "12,346"}, {2.5, "3"}, {-2.5, "-3"}, {-0.4, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value ? *c.value : -1);
    EXPECT_EQ(Format::integer(c.value), c.expected);
  }
  // Stays below the table, whose "12,346" needs the earlier default. The object has a name so that
  // German lasts until the test ends; a temporary would restore the old locale at once.
  const DefaultLocale pinned(german);
  EXPECT_EQ(Format::integer(12345.6), "12.346");
}

struct DurationCase {
  double seconds;
  QString expected;
};

TEST(FormatTest, Duration) {
  // Rounds to the nearest minute and leaves out zero minutes after the hours: 3570 s is 59.5 min,
  // which becomes 60 and reads "1 h".
  const std::vector<DurationCase> cases = {
      {0, "0 min"},          {-5, "0 min"},    {nan, "0 min"},  {inf, "0 min"},       {29, "<1 min"},
      {30, "1 min"},         {3540, "59 min"}, {3570, "1 h"},   {5400, "1 h 30 min"}, {7200, "2 h"},
      {35940, "9 h 59 min"}, {35970, "10 h"},  {36000, "10 h"}, {86400, "24 h"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(Format::duration(c.seconds), c.expected);
  }
}

TEST(FormatTest, DurationRoundedUp) {
  // A started minute counts in full, so 61 s is 2 min. Past ten hours a started hour does too:
  // 36001 s gives 11 h, while 35941 s rounds up to 600 min and gives 10 h.
  const std::vector<DurationCase> cases = {
      {0, "0 min"},  {-1, "0 min"},       {nan, "0 min"},  {1, "1 min"},    {60, "1 min"},   {61, "2 min"},
      {3600, "1 h"}, {3601, "1 h 1 min"}, {35941, "10 h"}, {36000, "10 h"}, {36001, "11 h"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(Format::durationRoundedUp(c.seconds), c.expected);
  }
}

TEST(FormatTest, LongDuration) {
  // Cuts off instead of rounding, and keeps a zero second part. From a day on minutes are dropped:
  // 3 * 86400 + 7199 s is 3 d 1 h 59 min 59 s and reads "3 d 1 h".
  const std::vector<DurationCase> cases = {
      {0, "0 min"},
      {59, "0 min"},
      {-120, "0 min"},
      {119.9, "1 min"},
      {3599, "59 min"},
      {3600, "1 h 0 min"},
      {7200, "2 h 0 min"},
      {86399, "23 h 59 min"},
      {86400, "1 d 0 h"},
      {90060, "1 d 1 h"},
      {3 * 86400 + 7199, "3 d 1 h"},
      {nan, dash},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(Format::longDuration(c.seconds), c.expected);
  }
}

TEST(FormatTest, Temperature) {
  struct Case {
    std::optional<double> celsius;
    QString celsiusText;
    QString fahrenheitText;
  };
  // Fahrenheit is converted from the unrounded value: 36.6 gives 97.88 and so 98, whereas the
  // rounded 37 would give 98.6 and so 99.
  const std::vector<Case> cases = {
      {36.6, "37\u00B0C", "98\u00B0F"},  {-0.5, "-1\u00B0C", "31\u00B0F"}, {-0.4, "0\u00B0C", "31\u00B0F"},
      {100, "100\u00B0C", "212\u00B0F"}, {std::nullopt, dash, dash},       {nan, dash, dash},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.celsius ? *c.celsius : -1);
    EXPECT_EQ(Format::temperature(c.celsius, TemperatureUnit::celsius), c.celsiusText);
    EXPECT_EQ(Format::temperature(c.celsius, TemperatureUnit::fahrenheit), c.fahrenheitText);
  }
}

TEST(FormatTest, TemperatureValueIsUnrounded) {
  EXPECT_EQ(Format::temperatureValue(36.6, TemperatureUnit::celsius), 36.6);
  EXPECT_DOUBLE_EQ(*Format::temperatureValue(36.6, TemperatureUnit::fahrenheit), 97.88);
  EXPECT_EQ(Format::temperatureValue(std::nullopt, TemperatureUnit::celsius), std::nullopt);
  EXPECT_EQ(Format::temperatureValue(inf, TemperatureUnit::fahrenheit), std::nullopt);
}

TEST(FormatTest, ChipLine) {
  EXPECT_EQ(Format::chipLine(QStringLiteral("Ryzen 7"), 10), "Ryzen 7 \u00B7 10 cores");
  EXPECT_EQ(Format::chipLine(std::nullopt, 10), "10 cores");
  EXPECT_EQ(Format::chipLine(std::nullopt, 1), "1 cores");
  EXPECT_EQ(Format::chipLine(QStringLiteral("Ryzen 7"), std::nullopt), "Ryzen 7");
  EXPECT_EQ(Format::chipLine(std::nullopt, std::nullopt), dash);
}

}  // namespace
}  // namespace tw
