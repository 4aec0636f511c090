#include <gtest/gtest.h>

#include "FixtureTree.h"
#include "platform/linux/ThermalZones.h"

namespace tw {
namespace {

TEST(ThermalZonesTest, TheWarmestZoneAgainstItsTripsGivesTheState) {
  {
    // Only critical trips far above the temperatures; the package zone's trips are switched off.
    const test::FixtureTree tree(QStringLiteral("hybrid-laptop"));
    EXPECT_EQ(ThermalZones(tree.sys()).thermalState(), ThermalState::nominal);
  }
  {
    // The CPU zone stands above its first passive trip: the kernel throttles.
    const test::FixtureTree tree(QStringLiteral("arm-laptop"));
    EXPECT_EQ(ThermalZones(tree.sys()).thermalState(), ThermalState::serious);
  }
}

TEST(ThermalZonesTest, EachKindOfTripMapsToAState) {
  struct Case {
    int millidegrees;
    ThermalState expected;
  };
  // Trips of a fan step at 50 °C, throttling at 70 °C, suspend at 90 °C and shutdown at 100 °C.
  const std::vector<Case> cases = {
      {49999, ThermalState::nominal},  {50000, ThermalState::fair},     {69999, ThermalState::fair},
      {70000, ThermalState::serious},  {90000, ThermalState::critical}, {100500, ThermalState::critical},
      {-44000, ThermalState::nominal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.millidegrees);
    const test::FixtureTree tree(QStringLiteral("pi4-cpu-offline"));
    const QString zone = QStringLiteral("sys/class/thermal/thermal_zone0/");
    const std::pair<const char*, const char*> trips[] = {
        {"active", "50000"}, {"passive", "70000"}, {"hot", "90000"}, {"critical", "100000"}};
    for (int k = 0; k < 4; ++k) {
      tree.write(zone + QStringLiteral("trip_point_%1_type").arg(k), QByteArray(trips[k].first) + "\n");
      tree.write(zone + QStringLiteral("trip_point_%1_temp").arg(k), QByteArray(trips[k].second) + "\n");
    }
    tree.write(zone + "temp", QByteArray::number(c.millidegrees) + "\n");
    EXPECT_EQ(ThermalZones(tree.sys()).thermalState(), c.expected);
  }
}

TEST(ThermalZonesTest, WithoutUsableZonesThereIsNoState) {
  {
    const test::FixtureTree tree(QStringLiteral("pi4-cpu-offline"));
    tree.remove("sys/class/thermal");
    EXPECT_EQ(ThermalZones(tree.sys()).thermalState(), std::nullopt);
  }
  {
    // A zone whose trips are all switched off says nothing.
    const test::FixtureTree tree(QStringLiteral("pi4-cpu-offline"));
    tree.write("sys/class/thermal/thermal_zone0/trip_point_0_temp", "-274000\n");
    EXPECT_EQ(ThermalZones(tree.sys()).thermalState(), std::nullopt);
  }
}

TEST(ThermalZonesTest, AZoneThatStopsReadingDropsOutUntilItReadsAgain) {
  const test::FixtureTree tree(QStringLiteral("arm-laptop"));
  ThermalZones zones(tree.sys());
  EXPECT_EQ(zones.thermalState(), ThermalState::serious);

  tree.makeUnreadable("sys/class/thermal/thermal_zone0/temp");
  EXPECT_EQ(zones.thermalState(), ThermalState::nominal);  // the GPU zone is left

  tree.makeUnreadable("sys/class/thermal/thermal_zone1/temp");
  EXPECT_EQ(zones.thermalState(), ThermalState::unknown);

  tree.remove("sys/class/thermal/thermal_zone0/temp");
  tree.write("sys/class/thermal/thermal_zone0/temp", "96000\n");
  EXPECT_EQ(zones.thermalState(), ThermalState::critical);
}

}  // namespace
}  // namespace tw
