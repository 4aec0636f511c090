#include <gtest/gtest.h>

#include "platform/fake/FakeProcessSource.h"
#include "platform/fake/ManualClock.h"
#include "processes/AppUsageSampler.h"
#include "processes/ResponsibleProcessGuess.h"

namespace tw {
namespace {

const Date start = Date::fromSeconds(1767312000);
const QString webProcess = QStringLiteral("/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/WebKitWebProcess");
const QString networkProcess = QStringLiteral("/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/WebKitNetworkProcess");
const DesktopApp web{"org.gnome.Epiphany", "Web", "org.gnome.Epiphany", std::nullopt};
const DesktopApp mail{"org.gnome.Evolution", "Evolution", "evolution", std::nullopt};

FakeProcess process(std::int32_t pid, std::uint64_t startedAt, QString path, std::optional<DesktopApp> app,
                    std::optional<std::int32_t> parent) {
  return FakeProcess{
      pid,   1'767'225'600'000'000ull + startedAt, std::move(path), std::move(app), ProcessMemory{4096, 4096}, 1.0, 0,
      parent};
}

// A web browser built on the system's web engine, started outside any app unit (from a terminal),
// with its helpers below it; the engine sandboxes its web content behind a launcher.
class ProcessHostsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source.setSystemFolders({QStringLiteral("/usr/lib/x86_64-linux-gnu"), QStringLiteral("/usr/bin")});
    source.setProcesses(session());
  }

  std::vector<FakeProcess> session() const {
    return {process(50, 10, "/usr/bin/bash", std::nullopt, 1),   process(100, 20, "/usr/bin/epiphany", web, 50),
            process(101, 30, networkProcess, std::nullopt, 100), process(102, 30, "/usr/bin/bwrap", std::nullopt, 100),
            process(103, 31, webProcess, std::nullopt, 102),     process(110, 40, "/usr/bin/evolution", mail, 50)};
  }

  const AppProcessReading& readingOf(const AppUsageSample& sample, std::int32_t pid) const {
    for (const auto& [identity, reading] : sample.processes) {
      if (identity.pid == pid) return reading;
    }
    throw std::runtime_error("no reading");
  }

  ManualClock clock{start, 1000};
  FakeProcessSource source{clock};
  AppUsageSampler sampler{source, clock};
};

TEST_F(ProcessHostsTest, AWebEngineHelperIsShownUnderTheAppItsParentChainLeadsToInEveryPass) {
  for (const bool live : {true, false}) {
    SCOPED_TRACE(live ? "live" : "not live");
    const AppUsageSample sample = sampler.sample(live);
    const AppProcessReading& content = readingOf(sample, 103);
    EXPECT_EQ(content.app.id.left(8), "process:");
    EXPECT_EQ(content.presentedHost, (AppIdentity{"org.gnome.Epiphany", "Web"}));
    EXPECT_EQ(content.presentation, AppProcessReading::Presentation::webKitHost);
    EXPECT_EQ(readingOf(sample, 101).presentedHost->id, "org.gnome.Epiphany");
    // Its recorded form counts it under the browser.
    EXPECT_EQ(sample.normalized().processes.at(content.identity).app.id, "org.gnome.Epiphany");
    const AppUsageSampler::Owner& owner = sampler.owners().at(content.identity);
    EXPECT_EQ(owner.host->identity.pid, 100);
    EXPECT_FALSE(owner.hostRejected);
  }
  // The sandbox launcher is an ordinary program of its own, not a helper.
  EXPECT_EQ(readingOf(sampler.sample(true), 102).presentedHost, std::nullopt);
}

TEST_F(ProcessHostsTest, AHelperWithNoAppAboveItIsShownUnderItsRole) {
  std::vector<FakeProcess> processes = session();
  processes[2].parentPid = 50;  // the network process started from the shell
  source.setProcesses(processes);
  const AppUsageSample sample = sampler.sample(true);
  const AppProcessReading& network = readingOf(sample, 101);
  EXPECT_EQ(network.presentedHost, (AppIdentity{"process:webkit:webkit-networking", "WebKit Networking"}));
  EXPECT_EQ(network.presentation, AppProcessReading::Presentation::webKitRole);
  EXPECT_FALSE(sampler.owners().at(network.identity).hostRejected);
  EXPECT_EQ(sample.normalized().processes.count(network.identity), 0u);
}

TEST_F(ProcessHostsTest, ALinkThatAnotherProcessNowClaimsIsRejectedForGood) {
  sampler.sample(true);
  // The browser was restarted; the old content process now hangs below the new one.
  std::vector<FakeProcess> processes = session();
  processes[1] = process(200, 35, "/usr/bin/epiphany", web, 50);
  processes[3].parentPid = 200;
  source.setProcesses(processes);
  const AppUsageSample second = sampler.sample(true);
  const AppProcessReading& content = readingOf(second, 103);
  EXPECT_EQ(content.presentation, AppProcessReading::Presentation::webKitRole);
  EXPECT_EQ(content.presentedHost->id, "process:webkit:webkit-web-content");
  EXPECT_TRUE(sampler.owners().at(content.identity).hostRejected);
  // The network process's parent is gone, so nothing names another process: its link stays, but
  // with its host missing from the pass it is shown under its role.
  EXPECT_EQ(readingOf(second, 101).presentation, AppProcessReading::Presentation::webKitRole);
  EXPECT_FALSE(sampler.owners().at(readingOf(second, 101).identity).hostRejected);

  EXPECT_EQ(readingOf(sampler.sample(true), 103).presentation, AppProcessReading::Presentation::webKitRole);
}

TEST_F(ProcessHostsTest, AHostMissingFromOnePassLeavesTheLinkInPlaceUntilTheHostIsReadAgain) {
  sampler.sample(true);
  std::vector<FakeProcess> processes = session();
  processes[1].executablePath.reset();  // the browser cannot be read for a moment
  source.setProcesses(processes);
  const AppUsageSample without = sampler.sample(true);
  EXPECT_EQ(readingOf(without, 103).presentation, AppProcessReading::Presentation::webKitRole);
  EXPECT_TRUE(sampler.owners().at(readingOf(without, 103).identity).host.has_value());

  // Read again, the browser has a new attribution, which the old link does not match.
  source.setProcesses(session());
  const AppUsageSample back = sampler.sample(true);
  EXPECT_EQ(readingOf(back, 103).presentation, AppProcessReading::Presentation::webKitRole);
  EXPECT_TRUE(sampler.owners().at(readingOf(back, 103).identity).hostRejected);
}

TEST_F(ProcessHostsTest, AHostWhoseAttributionWasRebuiltRejectsTheLink) {
  sampler.sample(true);
  std::vector<FakeProcess> processes = session();
  processes[1].executablePath = QStringLiteral("/usr/bin/epiphany-browser");  // same process, new executable
  source.setProcesses(processes);
  const AppUsageSample sample = sampler.sample(true);
  EXPECT_EQ(readingOf(sample, 103).presentation, AppProcessReading::Presentation::webKitRole);
  EXPECT_TRUE(sampler.owners().at(readingOf(sample, 103).identity).hostRejected);
}

TEST_F(ProcessHostsTest, NoLinkToAProcessThatStartedLaterOrToAnAppRunningTwice) {
  std::vector<FakeProcess> later = session();
  later[1] = process(100, 99, "/usr/bin/epiphany", web, 50);  // started after its helpers
  source.setProcesses(later);
  EXPECT_EQ(readingOf(sampler.sample(true), 103).presentation, AppProcessReading::Presentation::webKitRole);

  AppUsageSampler fresh(source, clock);
  std::vector<FakeProcess> twice = session();
  twice.push_back(process(120, 25, "/usr/bin/epiphany", web, 50));
  source.setProcesses(twice);
  EXPECT_EQ(readingOf(fresh.sample(true), 103).presentation, AppProcessReading::Presentation::webKitRole);
}

TEST_F(ProcessHostsTest, RunningAppsAreTheAppsProcessesWithTheTopOfEachAppsTreeAsItsRegularOne) {
  std::vector<FakeProcess> processes = session();
  processes.push_back(process(104, 32, "/usr/bin/epiphany", web, 100));  // a second process of the browser
  source.setProcesses(processes);
  AppUsageSample sample = sampler.sample(true);
  ResponsibleProcessGuess guess(sample.processes, source);
  EXPECT_EQ(guess.runningApps(), (std::vector<ResponsibleProcessGuess::RunningApp>{
                                     {100, "Web", true}, {104, "Web", false}, {110, "Evolution", true}}));
  EXPECT_EQ(guess.runningAppName(103), (ResponsibleProcessGuess::RunningAppName{"Web", false}));
  EXPECT_EQ(guess.runningAppName(50), std::nullopt);
  EXPECT_EQ(guess.hostsByApp().at("org.gnome.Epiphany"), (ResponsibleProcessGuess::Host{{"Web"}, {100}}));
  EXPECT_EQ(guess.guessResponsibleProcess(103), 100);
  EXPECT_EQ(guess.guessResponsibleProcess(50), std::nullopt);
}

TEST_F(ProcessHostsTest, TwoAppsOfTheSameNameLeaveTheGuessWithoutAnAnswer) {
  std::vector<FakeProcess> processes = session();
  processes[5].app = DesktopApp{"org.example.Web", "Web", "", std::nullopt};
  source.setProcesses(processes);
  AppUsageSample sample = sampler.sample(true);
  ResponsibleProcessGuess guess(sample.processes, source);
  EXPECT_EQ(guess.guessResponsibleProcess(103), std::nullopt);
  EXPECT_EQ(readingOf(sample, 103).presentation, AppProcessReading::Presentation::webKitRole);
}

TEST(ResponsibleProcessGuessTest, AWordCountsOnlyWhereItDoesNotRunOnIntoALetterOrDigit) {
  struct Case {
    QString text;
    QString word;
    bool found;
  };
  const std::vector<Case> cases{
      {"Web Content", "Web", true},
      {"Content-Web", "Web", true},
      {"Webkit Content", "Web", false},
      {"Cobweb", "web", false},
      {"Web2 Web", "Web", true},  // the first match runs on, the second stands
      {"Web2", "Web", false},
      {"Web", "Web", true},
      {"x.b", ".b", true},  // a word that starts with punctuation needs no boundary before it
      {"x.bc", ".b", false},
      {"Cafés", "Café", true},  // nor one that ends in a letter beyond ASCII after it
      {"web", "Web", false},
      {"", "Web", false},
      {"Web", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.word + " in " + c.text).toStdString());
    EXPECT_EQ(ResponsibleProcessGuess::containsWord(c.text, c.word), c.found);
  }
}

}  // namespace
}  // namespace tw
