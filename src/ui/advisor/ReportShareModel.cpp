/*
 * Drives the making of the share image and publishes its progress as a phase: rendering, ready or
 * failed. A render builds the content, waits a limited time for program icons if names are shown,
 * then passes both to the renderer. Because that wait is asynchronous, runs are numbered and a
 * result is checked against the current number and content before it is published. Changing the
 * names option resets the phase but does not itself begin a render.
 */
#include "ui/advisor/ReportShareModel.h"

#include <QPainter>
#include <algorithm>

#include "platform/Scheduler.h"
#include "ui/advisor/ReportShareImage.h"
#include "ui/kit/AppIconCache.h"
#include "ui/kit/Clipboard.h"

namespace tw {
namespace {

// Every program the lists name, each once, in order of first appearance.
QStringList listedPrograms(const ReportShareContent& content) {
  QStringList ids;
  if (const auto* lists = std::get_if<ReportShareContent::Lists>(&content.apps)) {
    for (const ReportShareContent::AppList& list : lists->lists) {
      for (const ReportShareContent::AppRow& row : list.rows) {
        if (!ids.contains(row.id)) ids << row.id;
      }
    }
  }
  return ids;
}

}  // namespace

ReportShareModel::ReportShareModel(ReportShareRequest request, QLocale locale, AppIconCache* icons,
                                   Scheduler& scheduler, Clipboard& clipboard, QObject* parent)
    : QObject(parent),
      request_(std::move(request)),
      locale_(std::move(locale)),
      icons_(icons),
      scheduler_(scheduler),
      clipboard_(clipboard) {}

std::optional<ReportShareImageOutput> ReportShareModel::defaultRenderer(const ReportShareContent& content,
                                                                        const Icons& icons) {
  // Scale 2 makes the 720-point page 1440 pixels wide.
  return ReportImageEncoding::flattenedPNG(ReportShareImage(content, icons).render(2));
}

// Stores the new choice before signalling, so listeners already read the new value. A render still
// waiting for icons is left alone; `finish` compares its content with the current choice.
void ReportShareModel::setIncludeAppNames(bool include) {
  if (include == includeAppNames_) return;
  includeAppNames_ = include;
  setPhase(Rendering{});
  setCopied(false);
  emit includeAppNamesChanged(include);
}

void ReportShareModel::setPhase(Phase phase) {
  // Compared before the move, since `phase` must not be read afterwards. The new phase is in place
  // when the signal goes out.
  const bool changed = phase != phase_;
  phase_ = std::move(phase);
  if (changed) emit phaseChanged();
}

void ReportShareModel::setCopied(bool copied) {
  if (copied == copied_) return;
  copied_ = copied;
  emit copiedChanged(copied);
}

std::optional<ReportShareImageOutput> ReportShareModel::readyImage() const {
  const auto* ready = std::get_if<Ready>(&phase_);
  // An image is handed out only while it agrees with the names option, so one drawn with names is
  // withheld once they are switched off.
  if (!ready || ready->content.includesAppNames != includeAppNames_) return std::nullopt;
  return ready->output;
}

// Built afresh from the stored request and the current names option, so `finish` can compare two
// results to see whether the option has changed what is shown.
ReportShareContent ReportShareModel::content() const {
  // No paused reason: the request carries none.
  return ReportShareContent(request_.report, request_.hardware, request_.generatedAt, locale_, request_.recording,
                            request_.appInterval, request_.appScope, includeAppNames_, request_.appIncluded,
                            std::nullopt);
}

void ReportShareModel::render() {
  const std::uint64_t run = ++run_;
  setPhase(Rendering{});
  setCopied(false);
  ReportShareContent first = content();
  // Without names there are no icons to wait for, so the image is finished within this call.
  if (!first.includesAppNames) {
    finish(run, first, {});
    return;
  }
  gatherIcons(first, [this, run, first](Icons icons) { finish(run, first, icons); });
}

void ReportShareModel::finish(std::uint64_t run, const ReportShareContent& content, const Icons& icons) {
  // A newer run or a closed sheet, or the checkbox changed while the icons were awaited.
  if (run != run_ || this->content() != content) return;
  if (std::optional<ReportShareImageOutput> output = renderer_(content, icons)) {
    setPhase(Ready{std::move(*output), content});
  } else {
    setPhase(Failed{});
  }
}

void ReportShareModel::gatherIcons(const ReportShareContent& content, std::function<void(Icons)> done) {
  const QStringList ids = listedPrograms(content);
  if (icons_) {
    // Requests the icons together before the first check, so they can load during the same wait.
    for (const QString& id : ids) icons_->request(id);
  }
  waitForIcons(run_, ids, 0, std::move(done));
}

// Checks again after a delay, at most `iconWaits` times. It stops early once the icons are there,
// which is at once for an empty list or without a cache. A superseded run stops waiting too and
// still calls `done`, where `finish` drops it.
void ReportShareModel::waitForIcons(std::uint64_t run, QStringList ids, int waits, std::function<void(Icons)> done) {
  const bool arrived = !icons_ || std::all_of(ids.cbegin(), ids.cend(),
                                              [this](const QString& id) { return icons_->icons().contains(id); });
  if (!arrived && waits < iconWaits && run == run_) {
    scheduler_.schedule(iconWaitSeconds, this,
                        [this, run, ids = std::move(ids), waits, done = std::move(done)]() mutable {
                          waitForIcons(run, std::move(ids), waits + 1, std::move(done));
                        });
    return;
  }
  Icons icons;
  for (const QString& id : ids) {
    const QImage icon = icons_ ? icons_->icon(id) : AppIconCache::genericApplicationIcon();
    icons.insert(id, rasterizedIcon(icon, iconPixels));
  }
  done(std::move(icons));
}

QImage ReportShareModel::rasterizedIcon(const QImage& icon, int pixels) {
  if (icon.isNull() || pixels <= 0) return icon;
  QImage drawn(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
  drawn.fill(Qt::transparent);
  QPainter painter(&drawn);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Source mode writes the icon's pixels, transparency included, in place of what is there instead
  // of blending them.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QRectF(0, 0, pixels, pixels), icon);
  painter.end();
  // Set after painting, so that the drawing above is in real pixels. A 72-pixel result then
  // measures 18 points.
  drawn.setDevicePixelRatio(4);
  return drawn;
}

bool ReportShareModel::writeImage(const QByteArray& png) const {
  return ReportImageEncoding::writeImage(png, clipboard_);
}

void ReportShareModel::resetCopiedAfter(double seconds) {
  // If the flag has been cleared by then, `setCopied` finds no change and emits nothing.
  scheduler_.schedule(seconds, this, [this] { setCopied(false); });
}

}  // namespace tw
