// One pass over every process of this machine, against what `ps -eo pid,rss,time,comm` and a psutil
// loop cost for the same processes in the same run. The pass is timed warm (attributions kept from
// the pass before, as the collector runs) and cold (a new sampler: desktop entries and every
// attribution read afresh). ps is timed whole, as it has to start to answer; the psutil loop is
// timed inside Python, without the interpreter's start.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcessEnvironment>
#include <string>

#include "platform/linux/LinuxProcessSource.h"
#include "platform/linux/SystemClock.h"
#include "processes/AppUsageSampler.h"

extern char** environ;

namespace tw {
namespace {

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

void samplerPass(benchmark::State& state, bool warm) {
  SystemClock clock;
  LinuxProcessSource source(QStringLiteral("/proc"), searchPaths(), GameLibraries(), sysconf(_SC_CLK_TCK));
  auto sampler = std::make_unique<AppUsageSampler>(source, clock);
  sampler->sample(true);
  AppUsageSample sample;
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      sampler = std::make_unique<AppUsageSampler>(source, clock);
      source = LinuxProcessSource(QStringLiteral("/proc"), searchPaths(), GameLibraries(), sysconf(_SC_CLK_TCK));
      state.ResumeTiming();
    }
    sample = sampler->sample(true);
  }
  state.counters["processes"] = double(sample.processes.size() + std::size_t(sample.unidentifiedCount));
  state.counters["read"] = double(sample.processes.size());
}
BENCHMARK_CAPTURE(samplerPass, warm, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(samplerPass, cold, false)->Unit(benchmark::kMillisecond);

void ps(benchmark::State& state) {
  std::size_t lines = 0;
  for (auto _ : state) {
    const auto text = output({"ps", "-eo", "pid,rss,time,comm"});
    if (!text) {
      state.SkipWithError("ps did not run");
      return;
    }
    lines = std::size_t(std::count(text->begin(), text->end(), '\n'));
  }
  state.counters["processes"] = double(lines - 1);  // less the header
}
BENCHMARK(ps)->Unit(benchmark::kMillisecond);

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
