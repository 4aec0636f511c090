// One pass over the processes of this machine with 5,000 sleeping children the benchmark starts,
// against what `ps -eo pid,ppid,rss,vsz,pcpu,comm,args` and a psutil loop cost for the same
// processes in the same run; and one pass over a fixture tree of 5,000 processes, which shows the
// reading alone. The pass is timed warm (attributions kept from the pass before, as the collector
// runs) and cold (a new sampler: desktop entries and every attribution read afresh); the fixture
// pass also with games run through a compatibility tool, whose environments are read. ps is timed
// whole, as it has to start to answer; the psutil loop is timed inside Python, without the
// interpreter's start. With TW_BENCH_PASSES=N every benchmark runs exactly N iterations, so that
// two runs under `strace -c -f` give the system calls of one pass by difference.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "platform/linux/LinuxProcessSource.h"
#include "platform/linux/SystemClock.h"
#include "processes/AppUsageSampler.h"

extern char** environ;

namespace tw {
namespace {

constexpr int kProcesses = 5000;

// Fixed iterations when TW_BENCH_PASSES is set.
void passes(benchmark::internal::Benchmark* benchmark) {
  if (const char* count = std::getenv("TW_BENCH_PASSES")) benchmark->Iterations(std::atoi(count));
}

// Children that sleep until the benchmark ends (or dies: the kernel then ends them too).
class SleepingChildren {
 public:
  explicit SleepingChildren(int count) {
    const pid_t parent = ::getpid();
    for (int i = 0; i < count; ++i) {
      const pid_t child = ::fork();
      if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(0);
        for (;;) ::pause();
      }
      if (child > 0) pids_.push_back(child);
    }
  }
  ~SleepingChildren() {
    for (const pid_t child : pids_) ::kill(child, SIGKILL);
    for (const pid_t child : pids_) ::waitpid(child, nullptr, 0);
  }
  SleepingChildren(const SleepingChildren&) = delete;
  SleepingChildren& operator=(const SleepingChildren&) = delete;

 private:
  std::vector<pid_t> pids_;
};

void startChildren() { static const SleepingChildren children(kProcesses); }

// A /proc tree of `count` processes in the kernel's formats: desktop programs, their helpers, a
// shell, some with an executable replaced on disk, and kernel threads without executable or memory.
// With `games`, one process in ten is a game's instead, run by the loader of a compatibility tool
// in a Steam library beside the tree, with an environment of a few kilobytes naming one of ten
// games, as Steam starts them.
class FixtureProc {
 public:
  explicit FixtureProc(int count, bool games = false) {
    write("stat", "cpu  1 2 3 4 5 6 7 8 9 10\nbtime 1767225600\nprocesses 90000\n");
    const char* const executables[] = {"/usr/lib/firefox-esr/firefox-esr", "/usr/bin/bash", "/usr/bin/python3.11",
                                       "/opt/editor/editor (deleted)", "/usr/libexec/tracker-miner-fs-3"};
    const QString tool = path("library/steamapps/common/Compat 8.0/");
    if (games) {
      write("library/steamapps/common/Compat 8.0/toolmanifest.vdf", "\"manifest\"\n{\n  \"version\" \"2\"\n}\n");
      for (int game = 0; game < 10; ++game)
        write(QStringLiteral("library/steamapps/appmanifest_%1.acf").arg(2050000 + game),
              QStringLiteral("\"AppState\"\n{\n\t\"appid\"\t\t\"%1\"\n\t\"name\"\t\t\"Game %1\"\n"
                             "\t\"installdir\"\t\t\"Game %1\"\n}\n")
                  .arg(2050000 + game)
                  .toUtf8());
    }
    for (int i = 0; i < count; ++i) {
      const int pid = 1000 + i;
      const bool kernelThread = i % 10 == 9;
      const bool game = games && i % 10 == 4;
      const QString folder = QStringLiteral("%1/").arg(pid);
      write(folder + "stat", QStringLiteral("%1 (%2) S %3 %1 %1 0 -1 4194560 2533 30951 26 82 %4 %5 158 99 20 0 1 0 "
                                            "%6 56274944 1981 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3 0 0 "
                                            "0 0 0 0 0 0 0 0 0 0\n")
                                 .arg(pid)
                                 .arg(QLatin1StringView(kernelThread ? "kworker/3:1" : "Isolated Web Co"))
                                 .arg(kernelThread ? 2 : 1000)
                                 .arg(1677 + i)
                                 .arg(44 + i % 7)
                                 .arg(82375 + i)
                                 .toUtf8());
      write(folder + "status", status(pid, kernelThread));
      write(folder + "cgroup", kernelThread ? QByteArray("0::/\n")
                                            : QByteArray("0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
                                                         "app-gnome-firefox\\x2desr-4387.scope\n"));
      if (game) {
        QFile::link(tool + "files/bin/wine64-preloader", path(folder + "exe"));
        const QString gameFolder =
            path(QStringLiteral("library/steamapps/common/Game %1/").arg(2050000 + i % 100 / 10));
        write(folder + "cmdline", "Z:" + gameFolder.toUtf8().replace('/', '\\') + "Game.exe" + '\0');
        write(folder + "environ", steamEnvironment(2050000 + i % 100 / 10, gameFolder));
      } else if (!kernelThread) {
        QFile::link(QString::fromUtf8(executables[i % std::size(executables)]), path(folder + "exe"));
      }
    }
  }

  QString proc() const { return root_.path(); }

 private:
  QString path(const QString& relative) const { return root_.filePath(relative); }

  void write(const QString& relative, const QByteArray& contents) const {
    QDir().mkpath(QFileInfo(path(relative)).path());
    QFile file(path(relative));
    if (file.open(QIODevice::WriteOnly)) file.write(contents);
  }

  static QByteArray status(int pid, bool kernelThread) {
    QByteArray text = QStringLiteral(
                          "Name:\tIsolated Web Co\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t%1\n"
                          "Ngid:\t0\nPid:\t%1\nPPid:\t1000\nTracerPid:\t0\nUid:\t1000\t1000\t1000\t1000\n"
                          "Gid:\t1000\t1000\t1000\t1000\nFDSize:\t256\nGroups:\t24 27 1000 \n")
                          .arg(pid)
                          .toUtf8();
    if (!kernelThread)
      text +=
          "VmPeak:\t 2933460 kB\nVmSize:\t 2869968 kB\nVmLck:\t       0 kB\nVmPin:\t       0 kB\n"
          "VmHWM:\t  354760 kB\nVmRSS:\t  301284 kB\nRssAnon:\t  230032 kB\nRssFile:\t   61700 kB\n"
          "RssShmem:\t    9552 kB\nVmData:\t  479616 kB\nVmStk:\t     132 kB\nVmExe:\t     744 kB\n"
          "VmLib:\t  158152 kB\nVmPTE:\t    1932 kB\nVmSwap:\t   18304 kB\nHugetlbPages:\t       0 kB\n";
    text +=
        "CoreDumping:\t0\nTHP_enabled:\t1\nThreads:\t27\nSigQ:\t0/96347\nSigPnd:\t0000000000000000\n"
        "ShdPnd:\t0000000000000000\nSigBlk:\t0000000000000000\nSigIgn:\t0000000001001000\n"
        "SigCgt:\t0000000f408004f8\nCapInh:\t0000000000000000\nCapPrm:\t0000000000000000\n"
        "CapEff:\t0000000000000000\nCapBnd:\t000001ffffffffff\nCapAmb:\t0000000000000000\n"
        "NoNewPrivs:\t1\nSeccomp:\t2\nSeccomp_filters:\t1\nCpus_allowed:\tff\nCpus_allowed_list:\t0-7\n"
        "Mems_allowed_list:\t0\nvoluntary_ctxt_switches:\t2279\nnonvoluntary_ctxt_switches:\t151\n";
    return text;
  }

  static QByteArray steamEnvironment(int game, const QString& gameFolder) {
    QByteArray text;
    for (const QString& entry :
         {QStringLiteral("SHELL=/bin/bash"), QStringLiteral("LANG=en_GB.UTF-8"), QStringLiteral("HOME=/home/ana"),
          QStringLiteral("PATH=/usr/local/bin:/usr/bin:/bin:/usr/games"),
          QStringLiteral("XDG_RUNTIME_DIR=/run/user/1000"),
          QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus"),
          QStringLiteral("LD_LIBRARY_PATH=") + QStringLiteral("/home/ana/.local/share/Steam/ubuntu12_32/steam-runtime/"
                                                              "usr/lib/x86_64-linux-gnu:")
                                                   .repeated(24),
          QStringLiteral("SteamGameId=%1").arg(game), QStringLiteral("SteamAppId=%1").arg(game),
          QStringLiteral("STEAM_COMPAT_INSTALL_PATH=") + gameFolder,
          QStringLiteral("WINEPREFIX=/home/ana/.local/share/Steam/steamapps/compatdata/%1/pfx").arg(game)})
      text.append(entry.toUtf8()).append('\0');
    return text;
  }

  QTemporaryDir root_;
};

DesktopSearchPaths searchPaths() {
  QMap<QString, QString> environment;
  const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
  for (const QString& key : system.keys()) environment.insert(key, system.value(key));
  return DesktopSearchPaths::fromEnvironment(environment);
}

// Runs a program and gives what it wrote, or nothing when it could not run or failed.
std::optional<std::string> output(std::vector<std::string> arguments) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string text;
  char buffer[65536];
  for (ssize_t got; spawned == 0 && (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, std::size_t(got));
  ::close(pipeFds[0]);
  int status = 0;
  if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return text;
}

// Times passes over the processes of what `newSource` makes: warm ones, or cold ones each with a new
// source and sampler. Gives the last pass.
template <typename NewSource>
AppUsageSample timePasses(benchmark::State& state, bool warm, NewSource newSource) {
  SystemClock clock;
  auto source = newSource();
  auto sampler = std::make_unique<AppUsageSampler>(*source, clock);
  AppUsageSample sample = sampler->sample(true);
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      sampler.reset();
      source = newSource();
      sampler = std::make_unique<AppUsageSampler>(*source, clock);
      state.ResumeTiming();
    }
    sample = sampler->sample(true);
  }
  state.counters["processes"] = double(sample.processes.size() + std::size_t(sample.unidentifiedCount));
  state.counters["read"] = double(sample.processes.size());
  return sample;
}

void samplerPass(benchmark::State& state, bool warm) {
  startChildren();
  timePasses(state, warm, [] {
    return std::make_unique<LinuxProcessSource>(QStringLiteral("/proc"), searchPaths(), GameLibraries(),
                                                sysconf(_SC_CLK_TCK));
  });
}
BENCHMARK_CAPTURE(samplerPass, warm, true)->Unit(benchmark::kMillisecond)->Apply(passes);
BENCHMARK_CAPTURE(samplerPass, cold, false)->Unit(benchmark::kMillisecond)->Apply(passes);

void fixturePass(benchmark::State& state, bool warm, bool games) {
  static const FixtureProc plain(kProcesses);
  static const FixtureProc withGames(kProcesses, true);
  const FixtureProc& fixture = games ? withGames : plain;
  const AppUsageSample sample = timePasses(state, warm, [&] {
    return std::make_unique<LinuxProcessSource>(fixture.proc(), DesktopSearchPaths{}, GameLibraries(), 100);
  });
  state.counters["games"] = double(std::count_if(sample.processes.begin(), sample.processes.end(),
                                                 [](const auto& entry) { return entry.second.app.isGame(); }));
}
BENCHMARK_CAPTURE(fixturePass, warm, true, false)->Unit(benchmark::kMillisecond)->Apply(passes);
BENCHMARK_CAPTURE(fixturePass, cold, false, false)->Unit(benchmark::kMillisecond)->Apply(passes);
// The games' environments and command lines are read in the first pass that meets each process.
BENCHMARK_CAPTURE(fixturePass, games_warm, true, true)->Unit(benchmark::kMillisecond)->Apply(passes);
BENCHMARK_CAPTURE(fixturePass, games_cold, false, true)->Unit(benchmark::kMillisecond)->Apply(passes);

void ps(benchmark::State& state) {
  startChildren();
  std::size_t lines = 0;
  for (auto _ : state) {
    const auto text = output({"ps", "-eo", "pid,ppid,rss,vsz,pcpu,comm,args"});
    if (!text) {
      state.SkipWithError("ps did not run");
      return;
    }
    lines = std::size_t(std::count(text->begin(), text->end(), '\n'));
  }
  state.counters["processes"] = double(lines - 1);  // less the header
}
BENCHMARK(ps)->Unit(benchmark::kMillisecond)->Apply(passes);

// The same figures as the pass: pid, resident memory, CPU times, name and executable.
const char* const psutilLoop = R"(
import sys, time, psutil
def once():
    found = 0
    for p in psutil.process_iter():
        try:
            with p.oneshot():
                p.memory_info(); p.cpu_times(); p.name(); p.exe()
            found += 1
        except (psutil.NoSuchProcess, psutil.AccessDenied, psutil.ZombieProcess):
            pass
    return found
once()
rounds = int(sys.argv[1])
start = time.perf_counter()
for _ in range(rounds):
    found = once()
print((time.perf_counter() - start) / rounds, found)
)";

void psutilLoopOnce(benchmark::State& state) {
  startChildren();
  int found = 0;
  for (auto _ : state) {
    const auto text = output({"/usr/bin/python3", "-c", psutilLoop, "20"});
    if (!text) {
      state.SkipWithError("python3 with psutil (python3-psutil) did not run");
      return;
    }
    double seconds = 0;
    std::sscanf(text->c_str(), "%lf %d", &seconds, &found);
    state.SetIterationTime(seconds);
  }
  state.counters["processes"] = found;
}
BENCHMARK(psutilLoopOnce)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tw

BENCHMARK_MAIN();
