// The window in front from sway's socket: scanning a tree of a busy desktop, as on every focus
// change, and what a hostile socket's answers cost in resident memory (counters in MiB: before the
// answer, at its peak and held once it was taken).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTemporaryDir>
#include <cstring>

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

QByteArray message(std::uint32_t type, const QByteArray& payload) {
  QByteArray bytes("i3-ipc");
  const auto length = static_cast<std::uint32_t>(payload.size());
  bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
  bytes.append(reinterpret_cast<const char*>(&type), sizeof type);
  return bytes + payload;
}

// A socket that answers the tree request with a tree of `bytes` of tiny nodes, the costliest to hold
// as a document, and then lets the front be; the front's answer or its refusal ends a round.
void hostileAnswer(benchmark::State& state) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("sway-ipc.sock"));
  QByteArray tree = R"({"type":"root","nodes":[)";
  const QByteArray node = R"({"type":"con","pid":7},)";
  tree += node.repeated((state.range(0) - tree.size() - 60) / node.size());
  tree += R"({"type":"con","pid":42,"focused":true}]})";
  const QByteArray answer = message(4, tree);
  QLocalServer server;
  QObject::connect(&server, &QLocalServer::newConnection, [&] {
    QLocalSocket* client = server.nextPendingConnection();
    QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    QObject::connect(client, &QLocalSocket::readyRead, client, [client, &answer] {
      if (client->readAll().contains(message(4, {}))) client->write(answer);
    });
  });
  server.listen(path);
  double before = 0;
  double peak = 0;
  double held = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QCoreApplication::processEvents();
    before = statusMiB("VmRSS:");
    resetPeak();
    state.ResumeTiming();
    {
      SwayFront front(path.toLocal8Bit());
      bool settled = false;
      QObject::connect(&front, &SwayFront::settled, [&settled] { settled = true; });
      QElapsedTimer waited;
      waited.start();
      while (!settled && waited.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      state.PauseTiming();
      peak = statusMiB("VmHWM:");
      held = statusMiB("VmRSS:");
      state.counters["answered"] = front.answered();
      state.ResumeTiming();
    }
  }
  state.counters["rss_before_MiB"] = before;
  state.counters["rss_peak_MiB"] = peak;
  state.counters["rss_held_MiB"] = held;
}
BENCHMARK(hostileAnswer)->Arg(4 << 20)->Arg(63 << 20)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace tw
