#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "FixtureTree.h"
#include "platform/fake/ManualClock.h"
#include "platform/linux/DRMGPUSource.h"

namespace tw {
namespace {

using Client = DRMGPUSource::Client;

// The fixture's descriptors: the tree keeps only files, so the links are made here.
void linkDescriptors(const test::FixtureTree& tree) {
  // 1200's descriptor 3 is a file, though its fdinfo looks like a client's.
  const std::vector<std::pair<const char*, const char*>> links = {
      {"1200/fd/0", "/dev/pts/0"},          {"1200/fd/3", "/home/user/notes.txt"}, {"1200/fd/5", "/dev/dri/renderD128"},
      {"1200/fd/6", "/dev/dri/renderD128"}, {"1200/fd/9", "/dev/dri/renderD128"},  {"1300/fd/4", "/dev/dri/renderD128"},
      {"1300/fd/7", "/dev/dri/renderD129"}, {"1400/fd/3", "/dev/dri/renderD129"},  {"1500/fd/8", "/dev/dri/card3"},
      {"1600/fd/3", "/dev/dri/renderD130"}, {"self/fd/5", "/dev/dri/renderD128"},
  };

  for (const auto& [link, target] : links) {
    const QString path = tree.proc() + u'/' + QString::fromLatin1(link);
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(QFile::link(QString::fromLatin1(target), path)) << link;
  }
}

TEST(DRMGPUSourceTest, ClientsFromFdinfo) {
  struct Case {
    const char* what;
    std::string fdinfo;
    std::optional<Client> client;
  };
  const std::vector<Case> cases = {
      {"amdgpu: engines add up, memory is not time",
       "drm-driver:\tamdgpu\ndrm-pdev:\t0000:03:00.0\ndrm-client-id:\t58\ndrm-memory-gtt: \t6132 KiB\n"
       "drm-engine-gfx:\t3298730181 ns\ndrm-engine-dec:\t14430011 ns\n",
       Client{"0000:03:00.0", 58, 3313160192}},
      {"i915: capacity is no time",
       "drm-driver:\ti915\ndrm-client-id:\t39\ndrm-pdev:\t0000:00:02.0\ndrm-engine-render:\t346249 ns\n"
       "drm-engine-copy:\t0 ns\ndrm-engine-capacity-video:\t2\ndrm-engine-video:\t7 ns\n",
       Client{"0000:00:02.0", 39, 346256}},
      {"msm: no PCI device, cycles and frequency ignored",
       "drm-driver:\tmsm\ndrm-client-id:\t7\ndrm-engine-gpu:\t1734371319 ns\ndrm-cycles-gpu:\t1153645024\n"
       "drm-maxfreq-gpu:\t800000000 Hz\n",
       Client{"msm", 7, 1734371319}},
      {"an idle client", "drm-driver:\tamdgpu\ndrm-client-id:\t3\ndrm-engine-gfx:\t0 ns\n", Client{"amdgpu", 3, 0}},
      {"xe gives cycles only",
       "drm-driver:\txe\ndrm-client-id:\t3\ndrm-cycles-rcs:\t28257900\ndrm-total-cycles-rcs:\t7655183225\n",
       std::nullopt},
      {"no client id", "drm-driver:\tpanfrost\ndrm-engine-fragment:\t1846584880 ns\n", std::nullopt},
      {"a garbled client id", "drm-client-id:\t5x\ndrm-engine-gfx:\t10 ns\n", std::nullopt},
      {"times without their unit or garbled are no time",
       "drm-client-id:\t5\ndrm-engine-gfx:\t10\ndrm-engine-dec:\t1O ns\ndrm-engine-enc:\t-3 ns\n", std::nullopt},
      {"a garbled engine beside a good one", "drm-client-id:\t5\ndrm-engine-gfx:\t10 ns\ndrm-engine-dec:\tbusy ns\n",
       Client{"", 5, 10}},
      {"sums stop at the largest number",
       "drm-client-id:\t5\ndrm-engine-gfx:\t18446744073709551615 ns\ndrm-engine-dec:\t2 ns\n",
       Client{"", 5, 18446744073709551615ull}},
      {"a last line cut short is left out", "drm-client-id:\t5\ndrm-engine-gfx:\t10 ns\ndrm-engine-dec:\t20",
       Client{"", 5, 10}},
      {"not a GPU descriptor", "pos:\t0\nflags:\t02\nmnt_id:\t25\nino:\t3\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DRMGPUSource::parseClient(c.fdinfo), c.client);
  }
}

TEST(DRMGPUSourceTest, EachClientCountsOnceForTheLowestPidHoldingIt) {
  ManualClock clock{Date(1'700'000'000), 1000};
  const test::FixtureTree tree(QStringLiteral("gpu-workstation"));
  linkDescriptors(tree);
  DRMGPUSource source(tree.sys(), tree.proc(), clock);
  // 1200's client 58 through two descriptors once, plus its client 61; 1300 inherited 58 and
  // keeps only its own client; 1500's client 58 is on the other card. The file, xe's cycles,
  // nouveau and the non-numeric folder give nothing.
  EXPECT_EQ(source.clientTimes(true),
            (ClientGPUTimes{{1200, 3298730181ull + 14430011ull + 1000ull}, {1300, 346249}, {1500, 500}}));
}

TEST(DRMGPUSourceTest, UnreadableDescriptorsAndProcessesGiveNoClients) {
  ManualClock clock{Date(1'700'000'000), 1000};
  const test::FixtureTree tree(QStringLiteral("gpu-workstation"));
  linkDescriptors(tree);
  // A process that ended between listing and reading, and a descriptor closed meanwhile.
  tree.remove(QStringLiteral("proc/1300/fdinfo"));
  tree.remove(QStringLiteral("proc/1200/fdinfo/9"));
  // Something other than a regular file where fdinfo should be is never read.
  tree.makeUnreadable(QStringLiteral("proc/1500/fdinfo/8"));
  DRMGPUSource source(tree.sys(), tree.proc(), clock);
  EXPECT_EQ(source.clientTimes(true), (ClientGPUTimes{{1200, 3298730181ull + 14430011ull}}));

  DRMGPUSource none(tree.sys(), tree.proc() + QStringLiteral("/missing"), clock);
  EXPECT_TRUE(none.clientTimes(true).empty());
}

TEST(DRMGPUSourceTest, CardsWithABusyFigureInCardOrder) {
  ManualClock clock{Date(1'700'000'000), 1000};
  const test::FixtureTree tree(QStringLiteral("gpu-workstation"));
  DRMGPUSource source(tree.sys(), tree.proc(), clock);
  // card0 (simpledrm) and card2 (i915) give no busy figure; connectors and render nodes are not
  // cards; card3's memory does not parse; card10 sleeps and is not woken to be read.
  EXPECT_EQ(source.devices(), (std::vector<GPUStatistics>{{4.0, std::nullopt, std::nullopt, 1490378752ull},
                                                          {37.0, std::nullopt, std::nullopt, std::nullopt},
                                                          {0.0, std::nullopt, std::nullopt, std::nullopt}}));

  tree.write(QStringLiteral("sys/class/drm/card10/device/power/runtime_status"), "active\n");
  tree.makeUnreadable(QStringLiteral("sys/class/drm/card1/device/gpu_busy_percent"));
  tree.write(QStringLiteral("sys/class/drm/card3/device/gpu_busy_percent"), "");
  EXPECT_EQ(source.devices(), (std::vector<GPUStatistics>{{88.0, std::nullopt, std::nullopt, 268435456ull}}));
}

// Between searches only the processes that held a client at the last one are read again.
TEST(DRMGPUSourceTest, OnlyASearchFindsNewClients) {
  ManualClock clock{Date(1'700'000'000), 1000};
  const test::FixtureTree tree(QStringLiteral("gpu-workstation"));
  linkDescriptors(tree);
  DRMGPUSource source(tree.sys(), tree.proc(), clock);
  const ClientGPUTimes found{{1200, 3298730181ull + 14430011ull + 1000ull}, {1300, 346249}, {1500, 500}};
  EXPECT_EQ(source.clientTimes(false), ClientGPUTimes{});
  ASSERT_EQ(source.clientTimes(true), found);

  // A new process opens a client; 1500 closes its own and 1300's time grows.
  tree.write(QStringLiteral("proc/1700/fdinfo/3"),
             tree.contents(QStringLiteral("proc/1500/fdinfo/8")).replace("58", "77"));
  ASSERT_TRUE(QDir().mkpath(tree.proc() + QStringLiteral("/1700/fd")));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/dri/renderD128"), tree.proc() + QStringLiteral("/1700/fd/3")));
  ASSERT_TRUE(QFile::remove(tree.proc() + QStringLiteral("/1500/fd/8")));
  tree.write(QStringLiteral("proc/1300/fdinfo/7"),
             tree.contents(QStringLiteral("proc/1300/fdinfo/7")).replace("346249 ns", "346300 ns"));
  const ClientGPUTimes held{{1200, 3298730181ull + 14430011ull + 1000ull}, {1300, 346300}};
  EXPECT_EQ(source.clientTimes(false), held);
  // 1500 held none at the last read, so its reopened client waits for a search, as 1700's does.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/dri/card3"), tree.proc() + QStringLiteral("/1500/fd/8")));
  EXPECT_EQ(source.clientTimes(false), held);

  ClientGPUTimes all = held;
  all[1500] = 500;
  all[1700] = 500;
  EXPECT_EQ(source.clientTimes(true), all);
}

TEST(DRMGPUSourceTest, MachinesWithoutGraphicsDevicesGiveNothing) {
  ManualClock clock{Date(1'700'000'000), 1000};
  const test::FixtureTree tree(QStringLiteral("desktop-session"));
  DRMGPUSource source(tree.sys(), tree.proc(), clock);
  EXPECT_TRUE(source.devices().empty());
  EXPECT_TRUE(source.clientTimes(true).empty());

  // Without a card or render node, /proc is not searched at all; a render node alone is a device.
  const test::FixtureTree workstation(QStringLiteral("gpu-workstation"));
  linkDescriptors(workstation);
  for (const char* card : {"card0", "card1", "card1-DP-1", "card2", "card3", "card10"})
    workstation.remove(QStringLiteral("sys/class/drm/") + QString::fromLatin1(card));
  DRMGPUSource renderOnly(workstation.sys(), workstation.proc(), clock);
  EXPECT_EQ(renderOnly.clientTimes(true).size(), 3u);
  workstation.remove(QStringLiteral("sys/class/drm/renderD128"));
  DRMGPUSource none(workstation.sys(), workstation.proc(), clock);
  EXPECT_TRUE(none.clientTimes(true).empty());
}

// The cards are listed at the first read and again at most once a minute, not at every tick.
TEST(DRMGPUSourceTest, ListsTheCardsAgainAtMostOnceAMinute) {
  ManualClock clock{Date(1'700'000'000), 1000};
  const test::FixtureTree tree(QStringLiteral("desktop-session"));
  DRMGPUSource source(tree.sys(), tree.proc(), clock);
  EXPECT_TRUE(source.devices().empty());
  tree.write(QStringLiteral("sys/class/drm/card0/device/gpu_busy_percent"), "12\n");
  clock.advance(59);
  EXPECT_TRUE(source.devices().empty()) << "listed less than a minute ago";
  clock.advance(1);
  EXPECT_EQ(source.devices(), (std::vector<GPUStatistics>{{12.0, std::nullopt, std::nullopt, std::nullopt}}));
}

}  // namespace
}  // namespace tw
