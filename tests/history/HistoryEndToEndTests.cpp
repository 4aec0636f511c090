/*
 * Sends simulated samples through the accumulator into a real history file and reads the stored
 * rows back with plain SQL. A manual clock supplies the times, so ten minutes pass without waiting
 * and each expected figure can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "history/HistoryStoreTestSupport.h"
#include "history/RawSQLite.h"
#include "history/recording/HistoryAccumulator.h"

namespace tw {
namespace {

using test::noonMinute;
using test::noonSeconds;

// Ten minutes of samples every 2 s at a steady load go through the accumulator and the store the
// way the recorder sends them; the file then holds ten full minutes of exactly that load.
class HistoryEndToEndTest : public test::HistoryStoreTest {
 protected:
  HistorySample sampleAt(int tick) {
    HistorySample s;
    s.date = now();
    s.uptime = platform_.manualClock().uptime();
    s.continuous = platform_.manualClock().continuous();
    s.interval = 2;
    // The CPU and swap counters are running totals from tick 0, so a figure comes from the
    // difference between two samples: each step adds 200 CPU ticks, 80 of them busy.
    const auto t = static_cast<std::uint32_t>(tick);
    s.cpuTicks = CPUTicks{60 * t, 20 * t, 120 * t, 0};  // 40 % busy
    s.gpuUtilization = 0.25;
    s.memory = HistorySample::Memory{MemoryPressure::warning, 0.5, 1'000'000'000};
    s.swapCounters = SwapCounters{2048 * std::uint64_t{t}, 4096 * std::uint64_t{t}};
    s.swapOccupied = 1'000'000'000;
    s.thermal = ThermalLevel::fair;
    s.temperature = 55;
    return s;
  }
};

TEST_F(HistoryEndToEndTest, TenMinutesAtASteadyLoadAreStoredAsTenFullMinutes) {
  HistoryAccumulator accumulator;
  std::optional<std::int64_t> current;
  // 301 samples span 300 steps of 2 s, which is 600 s. The last sample falls on noon + 600 s and
  // opens an eleventh minute, which is what gets the tenth one drained and stored.
  for (int tick = 0; tick <= 300; ++tick) {
    accumulator.add(sampleAt(tick));
    const std::int64_t minute = now().minuteFloor();
    if (current && *current < minute) {
      ASSERT_EQ(submit(accumulator.drain(minute), accumulator.frontier), std::nullopt);
    }
    current = minute;
    if (tick < 300) platform_.manualClock().advance(2);
  }

  test::RawSQLite file(path());
  EXPECT_EQ(file.integer(QStringLiteral("SELECT count(*) FROM minutes")), 10);
  EXPECT_EQ(file.integer(QStringLiteral("SELECT min(minute) FROM minutes")), noonMinute);
  EXPECT_EQ(file.integer(QStringLiteral("SELECT max(minute) FROM minutes")), noonMinute + 9);
  EXPECT_EQ(file.real(QStringLiteral("SELECT value FROM meta WHERE key = 1")), noonSeconds + 600);

  struct Expected {
    const char* column;
    double value;
  };
  // Sums are value times seconds within one minute: 0.4 * 60 = 24 for the CPU, 55 * 60 = 3300 for
  // the temperature. Swap bytes are 30 steps times the growth per step.
  const Expected figures[] = {
      {"observed_s", 60},
      {"cpu_s", 60},
      {"cpu_sum", 24},
      {"cpu_high_s", 0},
      {"cpu_peak", 0.4},
      {"gpu_s", 60},
      {"gpu_sum", 15},
      {"gpu_high_s", 0},
      {"gpu_peak", 0.25},
      {"mem_normal_s", 0},
      {"mem_warning_s", 60},
      {"mem_critical_s", 0},
      {"mem_unknown_s", 0},
      {"mem_used_sum", 30},
      {"mem_used_peak", 0.5},
      {"mem_compressed_sum", 60e9},
      {"swap_s", 60},
      {"swap_in_bytes", 30 * 2048},
      {"swap_out_bytes", 30 * 4096},
      {"swap_active_s", 60},
      {"swap_occupied_s", 60},
      {"swap_occupied_sum", 60e9},
      {"swap_occupied_peak", 1e9},
      {"thermal_nominal_s", 0},
      {"thermal_fair_s", 60},
      {"thermal_serious_s", 0},
      {"thermal_critical_s", 0},
      {"thermal_unknown_s", 0},
      {"temp_s", 60},
      {"temp_sum", 3300},
      {"temp_peak", 55},
  };
  for (const Expected& figure : figures) {
    SCOPED_TRACE(figure.column);
    const QString column = QLatin1StringView(figure.column);
    // Checking both minimum and maximum proves the figure for all ten rows. The 1 in the tolerance
    // keeps it above zero where zero is expected.
    EXPECT_NEAR(*file.real(QStringLiteral("SELECT min(%1) FROM minutes").arg(column)), figure.value,
                1e-6 * (1 + figure.value));
    EXPECT_NEAR(*file.real(QStringLiteral("SELECT max(%1) FROM minutes").arg(column)), figure.value,
                1e-6 * (1 + figure.value));
  }
}

}  // namespace
}  // namespace tw
