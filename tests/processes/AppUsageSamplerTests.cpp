/*
 * Checks what a pass of AppUsageSampler reports: which processes are listed, which program each
 * belongs to, and how many are only counted as unidentified. The first tests run it over a process
 * tree that DesktopSession writes to disk, the ScriptedSamplerTest ones over a fake whose process
 * list can change between two questions. The sampler carries its attributions from pass to pass,
 * so where a test takes several passes their order matters: the first fills them, and the later
 * ones show what is kept, renewed or dropped.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "DesktopSession.h"
#include "platform/fake/FakeProcessSource.h"
#include "platform/fake/ManualClock.h"
#include "processes/AppUsageSampler.h"
#include "processes/ProgramCatalogue.h"

namespace tw {
namespace {

using test::DesktopSession;

const Date start = Date::fromSeconds(1767312000);  // 2026-01-02T00:00:00Z

// Keeps the order in which the sample holds its processes, and the tests compare whole lists, so
// an extra, missing or misplaced pid fails. The numbers are copied, so a temporary sample may be
// passed in.
std::vector<std::int32_t> pids(const AppUsageSample& sample) {
  std::vector<std::int32_t> found;
  for (const auto& [identity, reading] : sample.processes) found.push_back(identity.pid);
  return found;
}

// The result points into the sample, which must outlive it, and is null for a pid that is not
// listed. Callers that dereference it at once rely on the pid being there.
const AppProcessReading* readingOf(const AppUsageSample& sample, std::int32_t pid) {
  for (const auto& [identity, reading] : sample.processes) {
    if (identity.pid == pid) return &reading;
  }
  return nullptr;
}

TEST(AppUsageSamplerTest, APassOverADesktopSessionCountsEveryReadableProcessUnderItsProgram) {
  DesktopSession session;
  session.write("proc/2800/.placeholder", "");  // ended after the table was read
  auto source = session.source();
  // An uptime of 86400 s puts the boot exactly one day before `start`.
  ManualClock clock(start, 86400);
  AppUsageSampler sampler(*source, clock);

  const AppUsageSample live = sampler.sample(true);
  EXPECT_EQ(live.date, start);
  EXPECT_EQ(live.uptime, 86400);
  EXPECT_TRUE(live.inventoryComplete);
  EXPECT_EQ(pids(live), (std::vector<std::int32_t>{1, 1200, 2001, 2002, 2003, 2100, 2200, 2300, 2400, 2500}));
  // The kernel thread, another user's process, the zombie and the one that ended.
  EXPECT_EQ(live.unidentifiedCount, 4);

  const AppProcessReading& firefox = *readingOf(live, 2001);
  EXPECT_EQ(firefox.identity, (AppProcessIdentity{2001, DesktopSession::startOf(150000)}));
  EXPECT_EQ(firefox.app, (AppIdentity{"firefox-esr", "Firefox ESR"}));
  // The two memory figures differ, 330000 against 320000 KiB, so mixing them up would fail.
  EXPECT_EQ(firefox.footprint, 330000ull * 1024);
  EXPECT_EQ(firefox.resident, 320000ull * 1024);
  EXPECT_EQ(firefox.cpuSeconds, 150.0);
  EXPECT_EQ(firefox.executableName, QStringLiteral("firefox-esr"));
  EXPECT_EQ(firefox.processName, std::nullopt);
  EXPECT_EQ(firefox.hint, (ProgramHint{"public.app-category.productivity", std::nullopt}));
  EXPECT_EQ(readingOf(live, 2002)->app, firefox.app);
  // Two processes of one program share the app but not the generation: an attribution belongs to a
  // single process.
  EXPECT_NE(readingOf(live, 2002)->ownershipGeneration, firefox.ownershipGeneration);
  EXPECT_EQ(readingOf(live, 2003)->app, AppIdentity::ofExecutable("/usr/bin/bash"));
  EXPECT_EQ(readingOf(live, 2100)->app, (AppIdentity{"com.spotify.Client", "Spotify"}));

  // Without the live flag, executables outside any app are left out and counted.
  const AppUsageSample quiet = sampler.sample(false);
  EXPECT_EQ(pids(quiet), (std::vector<std::int32_t>{2001, 2002, 2100, 2200, 2300, 2400, 2500}));
  // The four of the live pass, plus 1, 1200 and 2003, which were listed there and are left out
  // here: 4 + 3 = 7.
  EXPECT_EQ(quiet.unidentifiedCount, 7);
  // The attributions were kept from the live pass.
  EXPECT_EQ(readingOf(quiet, 2001)->ownershipGeneration, firefox.ownershipGeneration);
  // Still ten, with the three that the quiet pass left out: not listing a process does not forget
  // its attribution.
  EXPECT_EQ(sampler.owners().size(), 10u);
}

// A game is recognised by where it runs, also from a library whose folder names no game store.
TEST(AppUsageSamplerTest, AGameInAnyLibraryIsSuggestedAsAGame) {
  DesktopSession session;
  const QString steamGame = session.path("home/.local/share/Steam/steamapps/common/Big Game/game");
  const QString lutrisGame = session.path("home/Games/some-game/run");
  session.addProcess(5000, 200000, steamGame);
  session.addProcess(5001, 200000, lutrisGame);
  auto source = session.source();
  ManualClock clock(start, 86400);
  AppUsageSampler sampler(*source, clock);
  // The pass is not live, so being listed at all already shows that a game counts as an app and
  // not as a loose executable.
  const AppUsageSample sample = sampler.sample(false);
  for (const std::int32_t pid : {5000, 5001}) {
    SCOPED_TRACE(pid);
    const AppProcessReading* game = readingOf(sample, pid);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->app.isGame());
    EXPECT_EQ(game->hint, (ProgramHint{std::nullopt, ProgramHint::Location::gameLibrary}));
    EXPECT_EQ(ProgramCatalogue::recognize(game->app.id, game->app.name, game->hint),
              (Recognition{WorkflowCategory::gaming, RecognitionSource::gameLibrarySuggestion,
                           QStringLiteral("Runs from a game library folder"), std::nullopt, false}));
  }
}

TEST(AppUsageSamplerTest, AReusedPidIsANewProcessAndAnExecIsANewAttribution) {
  DesktopSession session;
  auto source = session.source();
  ManualClock clock(start, 86400);
  AppUsageSampler sampler(*source, clock);
  const AppUsageSample first = sampler.sample(true);
  const AppProcessReading okular = *readingOf(first, 2300);
  const AppProcessReading shell = *readingOf(first, 2003);

  // Okular quit and its pid went to a new tool; the shell ran `exec python3`.
  session.addProcess(2300, 250000, "/usr/bin/some-tool");
  // Only the link changes. Pid and start time survive an exec, so the identity cannot give the
  // change away and the executable has to be read again.
  session.link("proc/2003/exe", "/usr/bin/python3.11");
  clock.advance(15);
  const AppUsageSample second = sampler.sample(true);

  const AppProcessReading& tool = *readingOf(second, 2300);
  EXPECT_EQ(tool.identity, (AppProcessIdentity{2300, DesktopSession::startOf(250000)}));
  EXPECT_EQ(tool.app, AppIdentity::ofExecutable("/usr/bin/some-tool"));
  EXPECT_GT(tool.ownershipGeneration, okular.ownershipGeneration);
  // The reused pid has a later start and so a new identity. The entry of the old one must go, or
  // the owners would grow with every process that ends.
  EXPECT_FALSE(sampler.owners().contains(okular.identity));

  const AppProcessReading& python = *readingOf(second, 2003);
  EXPECT_EQ(python.identity, shell.identity);
  EXPECT_EQ(python.app, AppIdentity::ofExecutable("/usr/bin/python3.11"));
  EXPECT_GT(python.ownershipGeneration, shell.ownershipGeneration);
  // The control: an untouched process keeps its generation, so the rises above do not come merely
  // from taking a second pass.
  EXPECT_EQ(readingOf(second, 2001)->ownershipGeneration, readingOf(first, 2001)->ownershipGeneration);
}

// The files opened in every process folder of the session, counted by the kernel's own notices.
// Closes are watched too: the kernel folds a notice into the one before when they are the same.
class OpenedFiles {
 public:
  // The watches are set once, so the process folders must exist before this object is made. Each
  // covers the files directly in its folder, not those further down.
  explicit OpenedFiles(const DesktopSession& session) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    for (const QString& pid : QDir(session.proc()).entryList(QDir::Dirs | QDir::NoSymLinks | QDir::NoDotAndDotDot)) {
      const int watch = ::inotify_add_watch(fd_, QFile::encodeName(session.proc() + '/' + pid).constData(),
                                            IN_OPEN | IN_CLOSE_NOWRITE);
      // A notice names the watch and the file but not the folder, so the pid is stored under the
      // watch number.
      pids_[watch] = pid.toInt();
    }
  }
  ~OpenedFiles() { ::close(fd_); }

  // How often each file was opened since the last call, by pid and file name.
  std::map<std::pair<std::int32_t, std::string>, int> take() {
    std::map<std::pair<std::int32_t, std::string>, int> counts;
    alignas(inotify_event) char buffer[65536];
    // A read hands over whole events, as many as fit. The descriptor does not block, so an empty
    // queue gives -1 and ends the loop with nothing left for the next call.
    for (ssize_t length; (length = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // An event about the folder itself, such as listing it, has no name and a `len` of 0.
        // Closes pass through here too but are not counted.
        if (event->len > 0 && (event->mask & IN_OPEN)) ++counts[{pids_[event->wd], std::string(event->name)}];
        // `len` includes the zero bytes that pad the name: a 16-byte header with a `len` of 16
        // puts the next event 32 bytes on. Stepping by the length of the name would land in the
        // padding.
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
    return counts;
  }

 private:
  int fd_;
  std::map<int, std::int32_t> pids_;
};

TEST(AppUsageSamplerTest, APassOpensEachFileOfAProcessOnceAndAWarmOneNoCgroup) {
  DesktopSession session;
  auto source = session.source();
  ManualClock clock(start, 86400);
  AppUsageSampler sampler(*source, clock);
  // Made after the tree is written and before the first pass, so opens made while setting up are
  // not counted.
  OpenedFiles opened(session);

  for (const bool warm : {false, true}) {
    SCOPED_TRACE(warm ? "warm" : "first");
    const AppUsageSample sample = sampler.sample(true);
    ASSERT_EQ(sample.processes.size(), 10u);
    const auto counts = opened.take();
    for (const auto& [identity, reading] : sample.processes) {
      // The map is const and at() throws on a missing key, so a file that was never opened is
      // turned into 0 and fails the comparison instead.
      EXPECT_EQ(counts.count({identity.pid, "stat"}) ? counts.at({identity.pid, "stat"}) : 0, 1) << identity.pid;
      EXPECT_EQ(counts.count({identity.pid, "status"}) ? counts.at({identity.pid, "status"}) : 0, 1) << identity.pid;
    }
    // Covers every watched folder, also those of processes left out of the sample: none of their
    // files may be opened twice either.
    for (const auto& [file, count] : counts) {
      EXPECT_EQ(count, 1) << file.first << '/' << file.second;
      if (warm) {
        EXPECT_NE(file.second, "cgroup") << file.first;
      }
    }
  }
}

// The fake's processes, for what a fixture tree cannot do: change during a pass.
class ScriptedSamplerTest : public ::testing::Test {
 protected:
  // The start is a fixed base plus the pid, so each process has its own identity. Without an app
  // it stands for a loose executable.
  FakeProcess process(std::int32_t pid, QString path, std::optional<DesktopApp> app = std::nullopt) {
    return FakeProcess{pid,
                       1'767'225'600'000'000ull + std::uint64_t(pid),
                       std::move(path),
                       std::move(app),
                       ProcessMemory{4096, 2048},
                       1.5,
                       0,
                       std::nullopt};
  }

  // Members are built in the order they are declared, and each of the next two takes a reference
  // to those above it, so the order must stay.
  ManualClock clock{start, 1000};
  FakeProcessSource source{clock};
  AppUsageSampler sampler{source, clock};
};

TEST_F(ScriptedSamplerTest, AProcessThatEndsOrIsReplacedDuringThePassIsLeftOut) {
  const DesktopApp editor{"org.example.Editor", "Editor", "editor", std::nullopt};
  // A first pass asks about each process four times: on opening, then its executable, its app
  // and its memory.
  const struct {
    std::int32_t pid;
    int query;      // the change comes before this question about it
    bool replaced;  // its pid goes to a new process, else it ends
  } changes[] = {
      {11, 2, true},   // before its executable is read
      {12, 3, false},  // before its app is looked up
      {13, 4, true},   // while it is measured
      {14, 4, false},
  };
  std::vector<FakeProcess> processes{process(10, "/opt/editor/editor", editor)};
  for (const auto& change : changes) processes.push_back(process(change.pid, "/opt/editor/editor", editor));
  source.setProcesses(processes);
  std::map<std::int32_t, int> queries;
  source.setBeforeQuery([&](std::int32_t pid) {
    for (const auto& change : changes) {
      // The counter rises only in the row that matches the pid, thus once per question although
      // the loop visits all four rows. Pid 10 has no row and is not counted.
      if (change.pid != pid || ++queries[pid] != change.query) continue;
      std::vector<FakeProcess> now = source.processes();
      if (change.replaced) {
        for (FakeProcess& p : now) {
          // The same pid with a later start is another process, which is how the fake shows a
          // reused pid.
          if (p.pid == pid) p.start = *p.start + 1;
        }
      } else {
        std::erase_if(now, [&](const FakeProcess& p) { return p.pid == pid; });
      }
      source.setProcesses(now);
    }
  });
  const AppUsageSample sample = sampler.sample(true);
  EXPECT_EQ(pids(sample), (std::vector<std::int32_t>{10}));
  EXPECT_EQ(sample.unidentifiedCount, 4);
  // The app of 13 and 14 was asked for before they changed, yet they leave no owner: an
  // attribution from a pass that failed on the process is not kept.
  EXPECT_EQ(sampler.owners().size(), 1u);
  // Questions stop where the change struck: 11 is asked twice, not four times.
  for (const auto& change : changes) EXPECT_EQ(queries[change.pid], change.query) << change.pid;
}

TEST_F(ScriptedSamplerTest, APassAsksAboutEachProcessOnceAndAWarmOneLeavesTheAppAlone) {
  const DesktopApp editor{"org.example.Editor", "Editor", "editor", std::nullopt};
  source.setProcesses({process(10, "/opt/editor/editor", editor), process(11, "/usr/bin/bash")});
  std::map<std::int32_t, int> queries;
  source.setBeforeQuery([&](std::int32_t pid) { ++queries[pid]; });
  // Opening, the executable, the app and the memory; then all but the app.
  for (const int expected : {4, 3}) {
    // Cleared in place, because the hook counts into this same map by reference.
    queries.clear();
    EXPECT_EQ(pids(sampler.sample(true)), (std::vector<std::int32_t>{10, 11}));
    // Pid 11 has no app, and the warm pass skips that question for it too: having none is also
    // remembered.
    EXPECT_EQ(queries, (std::map<std::int32_t, int>{{10, expected}, {11, expected}}));
  }
}

TEST_F(ScriptedSamplerTest, MissingFiguresStayAbsentAndAnUnreadableTableEmptiesEverything) {
  FakeProcess noMemory = process(20, "/opt/a/a");
  noMemory.memory.reset();
  FakeProcess nothing = process(21, "/opt/b/b");
  nothing.memory.reset();
  nothing.cpuSeconds.reset();
  FakeProcess noStart = process(22, "/opt/c/c");
  // Without a start the identity is incomplete, and an empty path leaves nothing to attribute, so
  // these two are counted but not listed.
  noStart.start.reset();
  FakeProcess emptyPath = process(23, "");
  source.setProcesses({noMemory, nothing, noStart, emptyPath});

  AppUsageSample sample = sampler.sample(true);
  EXPECT_EQ(pids(sample), (std::vector<std::int32_t>{20, 21}));
  EXPECT_EQ(sample.unidentifiedCount, 2);
  const AppProcessReading& cpuOnly = *readingOf(sample, 20);
  // A missing figure stays absent instead of becoming 0, so unknown can be told from none.
  EXPECT_EQ(cpuOnly.footprint, std::nullopt);
  EXPECT_EQ(cpuOnly.resident, std::nullopt);
  EXPECT_EQ(cpuOnly.cpuSeconds, 1.5);
  EXPECT_EQ(readingOf(sample, 21)->cpuSeconds, std::nullopt);

  source.setTableReadable(false);
  sample = sampler.sample(true);
  EXPECT_FALSE(sample.inventoryComplete);
  EXPECT_TRUE(sample.processes.empty());
  // Zero, not the 2 of the pass before: nothing was seen, so nothing is counted, and only
  // `inventoryComplete` tells this from a machine without processes.
  EXPECT_EQ(sample.unidentifiedCount, 0);
  EXPECT_TRUE(sampler.owners().empty());
}

TEST_F(ScriptedSamplerTest, WebEngineHelpersOfTheSystemAreCountedInEveryPass) {
  const QString helper = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/WebKitWebProcess";
  source.setSystemFolders({"/usr"});
  // 30 and 31 both lie under /usr, but only the helper is listed, so a system folder alone is not
  // enough. 32 is a web process outside it.
  source.setProcesses({process(30, helper), process(31, "/usr/bin/top"), process(32, "/opt/wpe/WPEWebProcess")});

  const AppUsageSample sample = sampler.sample(false);
  EXPECT_EQ(pids(sample), (std::vector<std::int32_t>{30}));
  EXPECT_EQ(sample.unidentifiedCount, 2);
  EXPECT_EQ(readingOf(sample, 30)->app, AppIdentity::ofExecutable(helper));
  EXPECT_EQ(readingOf(sample, 30)->hint, (ProgramHint{std::nullopt, ProgramHint::Location::systemVolume}));
  // Reads the first entry, which must be that of pid 30, the lowest pid and start of the three.
  EXPECT_EQ(sampler.owners().begin()->second.webKitRole, QStringLiteral("WebKit Web Content"));
}

TEST_F(ScriptedSamplerTest, SimulatorProcessesFormOneGroupInLivePassesOnly) {
  const QString runtime = "/Library/Developer/CoreSimulator/Volumes/iOS/Runtime.simruntime/Contents/usr/libexec/";
  const DesktopApp app{"com.example.App", "Example", {}, std::nullopt};
  source.setProcesses({process(40, runtime + "backboardd"), process(41, runtime + "SpringBoard"),
                       process(42, runtime + "Example", app)});

  AppUsageSample sample = sampler.sample(false);
  EXPECT_EQ(pids(sample), (std::vector<std::int32_t>{42}));
  EXPECT_EQ(readingOf(sample, 42)->app, (AppIdentity{"simulator:com.example.App", "Example (Simulator)"}));

  sample = sampler.sample(true);
  EXPECT_EQ(pids(sample), (std::vector<std::int32_t>{40, 41, 42}));
  EXPECT_EQ(readingOf(sample, 40)->app, AppIdentity::simulatorGroup());
  // 40 and 41 share the group's identity, so the process name is what tells them apart. 42 has an
  // app of its own and needs none.
  EXPECT_EQ(readingOf(sample, 41)->processName, QStringLiteral("SpringBoard"));
  EXPECT_EQ(readingOf(sample, 42)->processName, std::nullopt);
}

}  // namespace
}  // namespace tw
