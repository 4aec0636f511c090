// The window in front from sway's socket: scanning a tree of a busy desktop, as on every focus
// change, and what a hostile socket's answers cost in resident memory (counters in MiB: resident
// before the answer, and how far it rose at its peak and while the front stays, once it was taken).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/linux/SwayFront.h"

namespace tw {
namespace {

// 60 windows on 6 workspaces of 2 outputs, each node with the fields sway gives it.
QByteArray busyTree() {
  const QByteArray window =
      R"({"id":%1,"type":"con","orientation":"none","percent":0.5,"urgent":false,"marks":[],"focused":%2,)"
      R"("layout":"none","border":"pixel","current_border_width":2,"rect":{"x":0,"y":0,"width":1280,"height":1440},)"
      R"("deco_rect":{"x":0,"y":0,"width":0,"height":0},"window_rect":{"x":2,"y":2,"width":1276,"height":1436},)"
      R"("geometry":{"x":0,"y":0,"width":1276,"height":1436},"name":"Document %1 - Editor","window":null,)"
      R"("nodes":[],"floating_nodes":[],"focus":[],"fullscreen_mode":0,"sticky":false,"pid":%3,)"
      R"("app_id":"org.example.Editor","visible":true,"max_render_time":0,"shell":"xdg_shell","inhibit_idle":false,)"
      R"("idle_inhibitors":{"user":"none","application":"none"}})";
  QByteArray outputs;
  int id = 10;
  for (int output = 0; output < 2; ++output) {
    QByteArray workspaces;
    for (int workspace = 0; workspace < 3; ++workspace) {
      QByteArray windows;
      for (int w = 0; w < 10; ++w, ++id) {
        QByteArray node = window;
        node.replace("%1", QByteArray::number(id)).replace("%3", QByteArray::number(4000 + id));
        node.replace("%2", id == 42 ? "true" : "false");
        windows += (w ? "," : "") + node;
      }
      workspaces += (workspace ? "," : "") + QByteArray(R"({"type":"workspace","name":")") +
                    QByteArray::number(workspace) + R"(","nodes":[)" + windows + R"(],"floating_nodes":[]})";
    }
    outputs += (output ? "," : "") + QByteArray(R"({"type":"output","name":"DP-)") + QByteArray::number(output) +
               R"(","nodes":[)" + workspaces + "]}";
  }
  return R"({"id":1,"type":"root","name":"root","nodes":[)" + outputs + "]}";
}

void scanBusyTree(benchmark::State& state) {
  const QByteArray tree = busyTree();
  for (auto _ : state) benchmark::DoNotOptimize(SwayFront::focusOf(tree));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * tree.size());
  state.counters["tree_KiB"] = double(tree.size()) / 1024;
}
BENCHMARK(scanBusyTree);

double statusMiB(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(key)) return line.mid(qstrlen(key)).trimmed().split(' ').front().toDouble() / 1024;
  }
  return 0;
}

// Lets the peak count from now on.
void resetPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// A sway socket in a process of its own, so that only the front's memory is measured: every tree
// request is answered with a tree of `bytes` of tiny nodes, the costliest kind to hold as a document.
class HostileSway {
 public:
  HostileSway(const QString& path, qsizetype bytes) {
    std::string tree = R"({"type":"root","nodes":[)";
    const std::string node = R"({"type":"con","pid":7},)";
    while (tree.size() + node.size() + 60 < std::size_t(bytes)) tree += node;
    tree += R"({"type":"con","pid":42,"focused":true}]})";
    std::string answer = "i3-ipc";
    const auto length = static_cast<std::uint32_t>(tree.size());
    const std::uint32_t type = 4;
    answer.append(reinterpret_cast<const char*>(&length), sizeof length);
    answer.append(reinterpret_cast<const char*>(&type), sizeof type);
    answer += tree;
    tree = std::string();

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), std::min<std::size_t>(name.size(), sizeof address.sun_path - 1));
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(server, 4) != 0) return;
    child_ = ::fork();
    if (child_ == 0) serve(server, answer);
    ::close(server);
  }
  ~HostileSway() {
    if (child_ <= 0) return;
    ::kill(child_, SIGTERM);
    ::waitpid(child_, nullptr, 0);
  }

 private:
  [[noreturn]] static void serve(int server, const std::string& answer) {
    ::signal(SIGPIPE, SIG_IGN);
    for (;;) {
      const int client = ::accept(server, nullptr, nullptr);
      char header[14];
      while (client >= 0 && ::recv(client, header, sizeof header, MSG_WAITALL) == sizeof header) {
        std::uint32_t length = 0;
        std::uint32_t type = 0;
        std::memcpy(&length, header + 6, 4);
        std::memcpy(&type, header + 10, 4);
        std::string payload(length, '\0');
        if (length && ::recv(client, payload.data(), length, MSG_WAITALL) != ssize_t(length)) break;
        if (type != 4) continue;
        for (std::size_t sent = 0; sent < answer.size();) {
          const ssize_t wrote = ::send(client, answer.data() + sent, answer.size() - sent, 0);
          if (wrote <= 0) break;
          sent += std::size_t(wrote);
        }
      }
      if (client >= 0) ::close(client);
    }
  }

  pid_t child_ = -1;
};

// What the front holds while it takes the longest answer it accepts, and while it meets one many
// times longer, which its header has refused before any of it is read.
void hostileAnswer(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sway-ipc.sock"));
  HostileSway sway(path, state.range(0));
  for (auto _ : state) {
    QCoreApplication::processEvents();
    const double before = statusMiB("VmRSS:");
    resetPeak();
    SwayFront front(path.toLocal8Bit());
    bool settled = false;
    QObject::connect(&front, &SwayFront::settled, [&settled] { settled = true; });
    QElapsedTimer waited;
    waited.start();
    while (!settled && waited.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    state.counters["answered"] = front.answered();
    state.counters["rss_before_MiB"] = before;
    state.counters["peak_rise_MiB"] = statusMiB("VmHWM:") - before;
    state.counters["held_rise_MiB"] = statusMiB("VmRSS:") - before;
  }
}
BENCHMARK(hostileAnswer)->Arg(4 << 20)->Arg(63 << 20)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tw
