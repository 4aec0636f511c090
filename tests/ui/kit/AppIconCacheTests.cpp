#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/QuitBoundWorker.h"
#include "platform/fake/FakeAppIconSource.h"
#include "platform/fake/FakeProcessSource.h"
#include "platform/fake/ManualClock.h"
#include "processes/AppIdentity.h"
#include "support/StuckWorker.h"
#include "ui/kit/AppIconCache.h"

namespace tw {
namespace {

// Keeps posted jobs until the test runs them, as a busy worker thread would.
class HeldWorker final : public Worker {
 public:
  void post(std::function<void()> job) override { jobs.push_back(std::move(job)); }
  bool postAndWait(std::function<void()> job, std::chrono::milliseconds) override {
    job();
    return true;
  }

  void runAll() {
    auto due = std::move(jobs);
    jobs.clear();
    for (auto& job : due) job();
    while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
  }

  std::vector<std::function<void()>> jobs;
};

IconFile pngFile(const QColor& color, int side = 32) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {QStringLiteral("/icons/%1.png").arg(color.name()), bytes};
}

FakeProcess process(std::int32_t pid, std::uint64_t start, const QString& path) {
  FakeProcess process;
  process.pid = pid;
  process.start = start;
  process.executablePath = path;
  return process;
}

QRgb centre(const QImage& image) { return image.pixel(image.width() / 2, image.height() / 2); }

class AppIconCacheTest : public ::testing::Test {
 protected:
  AppIconCache& asynchronous() {
    auto worker = std::make_unique<HeldWorker>();
    worker_ = worker.get();
    cache_ = std::make_unique<AppIconCache>(icons_, processes_, std::move(worker));
    return *cache_;
  }
  AppIconCache& synchronous() {
    cache_ = std::make_unique<AppIconCache>(icons_, processes_, nullptr);
    return *cache_;
  }

  ManualClock clock_{Date(1'700'000'000), 1000};
  FakeAppIconSource icons_;
  FakeProcessSource processes_{clock_};
  HeldWorker* worker_ = nullptr;
  std::unique_ptr<AppIconCache> cache_;
};

TEST_F(AppIconCacheTest, AMissAnswersTheGenericIconAndTwoQuickRequestsStartOneLoad) {
  icons_.applicationIcons["org.example.Editor"] = pngFile(Qt::red);
  AppIconCache& cache = asynchronous();
  int revisions = 0;
  QObject::connect(&cache, &AppIconCache::revisionChanged, [&] { ++revisions; });

  EXPECT_EQ(cache.icon("org.example.Editor"), AppIconCache::genericApplicationIcon());
  EXPECT_EQ(cache.icon("org.example.Editor"), AppIconCache::genericApplicationIcon());
  EXPECT_EQ(worker_->jobs.size(), 1u);
  EXPECT_TRUE(icons_.applicationQuestions.isEmpty());  // asked only on the worker
  worker_->runAll();

  EXPECT_EQ(icons_.applicationQuestions, QStringList{"org.example.Editor"});
  EXPECT_EQ(cache.revision(), 1);
  EXPECT_EQ(revisions, 1);
  EXPECT_EQ(centre(cache.icon("org.example.Editor")), QColor(Qt::red).rgba());
  // Nothing is loaded twice, whatever came of it.
  cache.request("org.example.Editor");
  EXPECT_TRUE(worker_->jobs.empty());
}

TEST_F(AppIconCacheTest, EveryStoreRaisesTheRevisionAndMissesStoreTheGenericIcon) {
  icons_.applicationIcons["org.example.Editor"] = pngFile(Qt::blue);
  icons_.applicationIcons["org.example.Broken"] = IconFile{"/icons/broken.png", "not a picture"};
  icons_.applicationIcons["org.example.Hostile"] =
      IconFile{"/icons/hostile.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">)"
                                     R"(<image href="/etc/hostname" width="8" height="8"/></svg>)"};
  AppIconCache& cache = asynchronous();
  for (const char* key : {"org.example.Editor", "org.example.Broken", "org.example.Hostile", "org.example.Gone", ""})
    cache.request(key);
  worker_->runAll();

  EXPECT_EQ(cache.revision(), 5);
  EXPECT_EQ(cache.icons().size(), 5);
  for (const char* key : {"org.example.Broken", "org.example.Hostile", "org.example.Gone", ""}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(cache.icon(key), AppIconCache::genericApplicationIcon());
  }
  // The empty key names no app: the desktop is never asked about it.
  EXPECT_FALSE(icons_.applicationQuestions.contains(QString()));
  // A store replaces and always notifies.
  cache.store("org.example.Editor", pngFile(Qt::green));
  EXPECT_EQ(cache.revision(), 6);
  EXPECT_EQ(centre(cache.icon("org.example.Editor")), QColor(Qt::green).rgba());
}

TEST_F(AppIconCacheTest, TheSynchronousModeAnswersAtOnceAndLargeIconsAreScaledDown) {
  icons_.applicationIcons["org.example.Editor"] = pngFile(Qt::red, 512);
  icons_.applicationIcons["org.example.Huge"] = pngFile(Qt::red, 2048);
  AppIconCache& cache = synchronous();
  const QImage icon = cache.icon("org.example.Editor");
  EXPECT_EQ(icon.size(), QSize(128, 128));
  EXPECT_EQ(centre(icon), QColor(Qt::red).rgba());
  EXPECT_EQ(cache.revision(), 1);
  EXPECT_EQ(cache.icon(""), AppIconCache::genericApplicationIcon());
  EXPECT_EQ(cache.icon("org.example.Huge"), AppIconCache::genericApplicationIcon());
  EXPECT_EQ(icons_.applicationQuestions, (QStringList{"org.example.Editor", "org.example.Huge"}));
}

TEST_F(AppIconCacheTest, AProcessIconIsCheckedAgainstItsProcessOncePerPairAndReadOnTheWorker) {
  const QString path = "/opt/tool/bin/tool";
  const QString program = AppIdentity::ofExecutable(path).id;
  icons_.executableIcons[path] = pngFile(Qt::magenta);
  processes_.setProcesses({process(40, 5'000'000, path), process(41, 6'000'000, path)});
  AppIconCache& cache = asynchronous();
  int revisions = 0;
  QObject::connect(&cache, &AppIconCache::revisionChanged, [&] { ++revisions; });

  // No process: nothing to check, nothing recorded.
  EXPECT_EQ(cache.processIcon(program, std::nullopt), AppIconCache::genericExecutableIcon());
  EXPECT_TRUE(cache.triedProcesses().empty());

  // The pid now belongs to a process with another start: not its icon, and not tried again.
  const AppProcessIdentity reused{40, 4'000'000};
  EXPECT_EQ(cache.processIcon(program, reused), AppIconCache::genericExecutableIcon());
  EXPECT_EQ(cache.processIcon(program, reused), AppIconCache::genericExecutableIcon());
  EXPECT_EQ(cache.triedProcesses().size(), 1u);

  // Another program's id does not take this executable's icon.
  EXPECT_EQ(cache.processIcon("process:other", AppProcessIdentity{40, 5'000'000}),
            AppIconCache::genericExecutableIcon());
  EXPECT_TRUE(worker_->jobs.empty());

  // Painting only checks /proc: the desktop is asked on the worker, and the row waits for the revision.
  EXPECT_EQ(cache.processIcon(program, AppProcessIdentity{40, 5'000'000}), AppIconCache::genericExecutableIcon());
  EXPECT_EQ(cache.processIcon(program, AppProcessIdentity{40, 5'000'000}), AppIconCache::genericExecutableIcon());
  EXPECT_EQ(worker_->jobs.size(), 1u);
  EXPECT_TRUE(icons_.executableQuestions.isEmpty());
  worker_->runAll();
  EXPECT_EQ(icons_.executableQuestions, QStringList{path});
  EXPECT_EQ(revisions, 1);

  const QImage icon = cache.processIcon(program, AppProcessIdentity{40, 5'000'000});
  EXPECT_EQ(centre(icon), QColor(Qt::magenta).rgba());
  // Once the program has an icon, any process of it, or none, shows it.
  EXPECT_EQ(cache.processIcon(program, AppProcessIdentity{41, 6'000'000}), icon);
  EXPECT_EQ(cache.processIcon(program, std::nullopt), icon);
  EXPECT_TRUE(worker_->jobs.empty());
  EXPECT_EQ(revisions, 1);
}

// A program whose processes come and go for months (a compiler during builds) keeps one entry, and
// an executable without an icon is not asked about again for each new process.
TEST_F(AppIconCacheTest, ProcessesComingAndGoingLeaveOneAttemptAProgram) {
  const QString path = "/usr/lib/gcc/cc1plus";
  const QString program = AppIdentity::ofExecutable(path).id;
  AppIconCache& cache = asynchronous();
  for (std::int32_t pid = 100; pid < 400; ++pid) {
    processes_.setProcesses({process(pid, std::uint64_t(pid) * 1'000'000, path)});
    EXPECT_EQ(cache.processIcon(program, AppProcessIdentity{pid, std::uint64_t(pid) * 1'000'000}),
              AppIconCache::genericExecutableIcon());
    worker_->runAll();
  }
  EXPECT_EQ(cache.triedProcesses().size(), 1u);
  EXPECT_EQ(icons_.executableQuestions, QStringList{path});
  EXPECT_EQ(cache.revision(), 0);
}

TEST_F(AppIconCacheTest, AProcessThatEndsBeforeItsIconArrivesKeepsTheGenericIcon) {
  const QString path = "/opt/tool/bin/tool";
  const QString program = AppIdentity::ofExecutable(path).id;
  icons_.executableIcons[path] = pngFile(Qt::magenta);
  processes_.setProcesses({process(40, 5'000'000, path)});
  AppIconCache& cache = asynchronous();
  EXPECT_EQ(cache.processIcon(program, AppProcessIdentity{40, 5'000'000}), AppIconCache::genericExecutableIcon());
  // The pid goes to a new process of the same executable while the worker reads the icon.
  processes_.setProcesses({process(40, 9'000'000, path)});
  worker_->runAll();

  EXPECT_EQ(icons_.executableQuestions, QStringList{path});
  EXPECT_TRUE(cache.processIcons().empty());
  EXPECT_EQ(cache.revision(), 0);
  EXPECT_EQ(cache.processIcon(program, AppProcessIdentity{40, 5'000'000}), AppIconCache::genericExecutableIcon());
  EXPECT_TRUE(worker_->jobs.empty());
}

TEST_F(AppIconCacheTest, AProcessThatEndsWhileItsIconIsReadGivesTheGenericIcon) {
  const QString path = "/opt/tool/bin/tool";
  const QString program = AppIdentity::ofExecutable(path).id;
  icons_.executableIcons[path] = pngFile(Qt::magenta);
  processes_.setProcesses({process(40, 5'000'000, path)});
  AppIconCache& cache = synchronous();
  // The first check has passed once the icon is asked for; the pid then goes to a new process.
  processes_.setBeforeQuery([&](std::int32_t) {
    if (!icons_.executableQuestions.isEmpty()) processes_.setProcesses({process(40, 9'000'000, path)});
  });

  EXPECT_EQ(cache.processIcon(program, AppProcessIdentity{40, 5'000'000}), AppIconCache::genericExecutableIcon());
  EXPECT_TRUE(cache.processIcons().empty());
  processes_.setBeforeQuery({});
  EXPECT_EQ(cache.processIcon(program, AppProcessIdentity{40, 5'000'000}), AppIconCache::genericExecutableIcon());
  EXPECT_EQ(icons_.executableQuestions.size(), 1);
}

// A small PNG with a tEXt chunk after the header whose CRC does not match: readers warn and skip it.
IconFile pngWithBrokenTextChunk() {
  QByteArray bytes = pngFile(Qt::darkCyan, 16).contents;
  const QByteArray text = QByteArray::fromHex("0000000774455874") + "Comment" + QByteArray::fromHex("00000000");
  bytes.insert(8 + 25, text);  // after the signature and the IHDR chunk
  return {QStringLiteral("/icons/tool.png"), bytes};
}

QStringList logged;

void keepMessage(QtMsgType, const QMessageLogContext& context, const QString& message) {
  logged.append(QString::fromUtf8(context.category) + u' ' + message);
}

// Other programs' icon files carry faults of their own; reading them logs nothing.
TEST(AppIconFileTest, ForeignIconFaultsLogNothing) {
  const struct {
    const char* name;
    IconFile file;
  } cases[] = {
      {"an SVG fill naming a gradient it lacks",
       {QStringLiteral("/icons/monitor.svg"),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
        "<rect width=\"16\" height=\"16\" fill=\"url(#missing)\" stroke=\"url(#gone)\"/></svg>"}},
      {"a PNG whose text chunk fails its check", pngWithBrokenTextChunk()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    const std::optional<QImage> icon = AppIconCache::iconForFile(c.file);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(icon);
    EXPECT_TRUE(logged.isEmpty()) << logged.join(u'\n').toStdString();
  }
}

// A load stuck in a read (a file system that hangs) never holds the quit: the cache's end waits for
// it at most the limit and leaves it running, and the load, once its read returns, answers no one.
TEST(AppIconCacheQuitTest, ALoadStuckAtTheEndIsLeftRunning) {
  ManualClock clock{Date(1'700'000'000), 1000};
  FakeAppIconSource icons;
  icons.applicationIcons["org.example.Editor"] = pngFile(Qt::red);
  FakeProcessSource processes{clock};
  bool workerGone = false;
  auto owned = std::make_unique<test::StuckWorker>(workerGone);
  test::StuckWorker* stuck = owned.get();
  auto cache = std::make_unique<AppIconCache>(icons, processes, std::move(owned));
  cache->request(QStringLiteral("org.example.Editor"));
  cache.reset();
  EXPECT_FALSE(workerGone);
  EXPECT_EQ(stuck->limits(), std::vector<std::chrono::milliseconds>{QuitBoundWorker::quitLimit});

  const std::unique_ptr<test::StuckWorker> left(stuck);
  left->runStuckJobs();
  EXPECT_EQ(icons.applicationQuestions, QStringList{QStringLiteral("org.example.Editor")});
  while (Worker::hasUndeliveredCalls()) QCoreApplication::processEvents();
}

}  // namespace
}  // namespace tw
