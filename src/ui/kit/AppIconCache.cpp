#include "ui/kit/AppIconCache.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>

#include "processes/AppIdentity.h"
#include "ui/kit/GenericIcons.h"

namespace tw {
namespace {

constexpr int largestSide = 128;
// Icons are small; a bitmap that claims more is not one.
constexpr int largestSourceSide = 1024;

// Compressed SVG is not taken: what it holds cannot be vetted before it is drawn.
bool isSVG(const QString& path) { return path.endsWith(u".svg", Qt::CaseInsensitive); }

// The SVG renderer would read the files an <image> names, and expand entities without limit.
bool isSelfContainedSVG(const QByteArray& contents) {
  return !contents.contains("<image") && !contents.contains("<!ENTITY");
}

// Other programs' icons carry faults of their own (an SVG naming a gradient it lacks, a PNG chunk
// failing its check) that the readers warn about on every load; nothing is logged, so those
// warnings are off. The only filter rules the program sets.
void silenceForeignIconWarnings() {
  static const bool silenced = [] {
    QLoggingCategory::setFilterRules(QStringLiteral("qt.svg*=false\nqt.gui.imageio*=false"));
    return true;
  }();
  Q_UNUSED(silenced);
}

// The empty key names no app: the desktop is not asked.
std::optional<IconFile> locate(AppIconSource& source, const QString& key) {
  if (key.isEmpty()) return std::nullopt;
  return source.applicationIcon(key);
}

}  // namespace

AppIconCache::AppIconCache(AppIconSource& source, ProcessSource& processes, std::unique_ptr<Worker> worker,
                           QObject* parent)
    : QObject(parent), source_(source), processes_(processes), worker_(std::move(worker)) {}

const QImage& AppIconCache::genericApplicationIcon() { return GenericIcons::application(); }
const QImage& AppIconCache::genericExecutableIcon() { return GenericIcons::executable(); }

std::optional<QImage> AppIconCache::iconForFile(const IconFile& file) {
  silenceForeignIconWarnings();
  QImage image;
  if (isSVG(file.path)) {
    if (!isSelfContainedSVG(file.contents)) return std::nullopt;
    QSvgRenderer svg(file.contents);
    if (!svg.isValid() || svg.defaultSize().isEmpty()) return std::nullopt;
    const QSize size = svg.defaultSize().scaled(largestSide, largestSide, Qt::KeepAspectRatio);
    image = QImage(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
  } else {
    QBuffer buffer;
    buffer.setData(file.contents);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > largestSourceSide || size.height() > largestSourceSide) return std::nullopt;
    if (!reader.read(&image)) return std::nullopt;
    if (image.width() > largestSide || image.height() > largestSide)
      image = image.scaled(largestSide, largestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  if (image.isNull()) return std::nullopt;
  return image;
}

QImage AppIconCache::icon(const QString& key) {
  if (const auto found = icons_.constFind(key); found != icons_.constEnd()) return *found;
  request(key);
  if (const auto found = icons_.constFind(key); found != icons_.constEnd()) return *found;
  return genericApplicationIcon();
}

std::optional<QImage> AppIconCache::ownIcon(const QString& key) {
  const QImage image = icon(key);
  if (!icons_.contains(key) || withoutIcon_.contains(key)) return std::nullopt;
  return image;
}

void AppIconCache::request(const QString& key) {
  if (pending_.contains(key)) return;
  pending_.insert(key);
  if (!worker_) {
    store(key, locate(source_, key));
    return;
  }
  AppIconSource* source = &source_;
  worker_->run([source, key] { return locate(*source, key); }, this,
               [this, key](std::optional<IconFile> file) { store(key, file); });
}

void AppIconCache::store(const QString& key, const std::optional<IconFile>& file) {
  const std::optional<QImage> loaded = file ? iconForFile(*file) : std::nullopt;
  icons_.insert(key, loaded ? *loaded : genericApplicationIcon());
  if (!loaded) withoutIcon_.insert(key);
  ++revision_;
  emit revisionChanged(revision_);
}

std::optional<QString> AppIconCache::checkedExecutable(const QString& programID, const AppProcessIdentity& process) {
  if (currentProcessIdentity(processes_, process.pid) != process) return std::nullopt;
  const std::optional<QString> path = processes_.executablePath(process.pid);
  if (!path || path->isEmpty() || AppIdentity::ofExecutable(*path).id != programID) return std::nullopt;
  return path;
}

QImage AppIconCache::processIcon(const QString& programID, const std::optional<AppProcessIdentity>& process) {
  if (const auto found = processIcons_.constFind(programID); found != processIcons_.constEnd()) return *found;
  if (!process || iconless_.contains(programID)) return genericExecutableIcon();
  if (const auto tried = triedProcesses_.constFind(programID);
      tried != triedProcesses_.constEnd() && *tried == *process)
    return genericExecutableIcon();
  triedProcesses_.insert(programID, *process);

  // Only the /proc checks run here: the desktop entries and the icon file are read on the worker.
  const std::optional<QString> path = checkedExecutable(programID, *process);
  if (!path) return genericExecutableIcon();
  if (!worker_) {
    storeProcessIcon(programID, *process, *path, source_.executableIcon(*path));
    return processIcons_.value(programID, genericExecutableIcon());
  }
  AppIconSource* source = &source_;
  worker_->run([source, path = *path] { return source->executableIcon(path); }, this,
               [this, programID, process = *process, path = *path](std::optional<IconFile> file) {
                 storeProcessIcon(programID, process, path, file);
               });
  return genericExecutableIcon();
}

void AppIconCache::storeProcessIcon(const QString& programID, const AppProcessIdentity& process, const QString& path,
                                    const std::optional<IconFile>& file) {
  if (processIcons_.contains(programID)) return;
  const std::optional<QImage> icon = file ? iconForFile(*file) : std::nullopt;
  if (!icon) {
    iconless_.insert(programID);
    return;
  }
  // The process may have ended, and its pid gone to another, while the icon was read.
  if (checkedExecutable(programID, process) != path) return;
  processIcons_.insert(programID, *icon);
  ++revision_;
  emit revisionChanged(revision_);
}

}  // namespace tw
