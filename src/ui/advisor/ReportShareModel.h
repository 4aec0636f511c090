#pragma once

#include <QHash>
#include <QImage>
#include <QLocale>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

#include "analysis/ReportShareContent.h"
#include "ui/advisor/ReportImageEncoding.h"
#include "ui/advisor/ReportShareRequest.h"

namespace tw {

class AppIconCache;
class Clipboard;
class Scheduler;

// One open share sheet's state: whether app names are in, the rendering of the image, the ready
// PNG and whether it was just copied. Main thread only; a newer run or `cancel` makes every older
// run stop at its next check without touching `phase`.
class ReportShareModel final : public QObject {
  Q_OBJECT

 public:
  struct Rendering {
    friend bool operator==(const Rendering&, const Rendering&) = default;
  };
  struct Failed {
    friend bool operator==(const Failed&, const Failed&) = default;
  };
  struct Ready {
    ReportShareImageOutput output;
    ReportShareContent content;  // what the output was drawn from

    friend bool operator==(const Ready&, const Ready&) = default;
  };
  using Phase = std::variant<Rendering, Failed, Ready>;
  using Icons = QHash<QString, QImage>;
  using Renderer = std::function<std::optional<ReportShareImageOutput>(const ReportShareContent&, const Icons&)>;

  static constexpr int iconWaits = 30;
  static constexpr double iconWaitSeconds = 0.05;
  static constexpr int iconPixels = 64;

  // Without an icon cache every program shows the generic icon, at once.
  ReportShareModel(ReportShareRequest request, QLocale locale, AppIconCache* icons, Scheduler& scheduler,
                   Clipboard& clipboard, QObject* parent = nullptr);

  const ReportShareRequest& request() const { return request_; }
  Scheduler& scheduler() const { return scheduler_; }
  // Draws the page at scale 2 and encodes it.
  static std::optional<ReportShareImageOutput> defaultRenderer(const ReportShareContent& content, const Icons& icons);
  void setRenderer(Renderer renderer) { renderer_ = std::move(renderer); }

  bool includeAppNames() const { return includeAppNames_; }
  void setIncludeAppNames(bool include);
  const Phase& phase() const { return phase_; }
  void setPhase(Phase phase);
  bool copied() const { return copied_; }
  void setCopied(bool copied);
  // The ready output, unless it was drawn with the other choice of app names.
  std::optional<ReportShareImageOutput> readyImage() const;

  // Starts a new rendering; the phase follows once it is drawn.
  void render();
  // Drops every unfinished run (the sheet closed).
  void cancel() { ++run_; }
  // Puts the PNG on the clipboard; true when the clipboard holds it.
  bool writeImage(const QByteArray& png) const;
  // Clears `copied` after `seconds`; dropped with the model.
  void resetCopiedAfter(double seconds);

  // The report's content with the current choice of app names.
  ReportShareContent content() const;
  // One 64 px redraw of every program icon the content lists, waiting a while for loads to finish.
  void gatherIcons(const ReportShareContent& content, std::function<void(Icons)> done);
  // The icon redrawn at `pixels` square, at 4 pixels a point.
  static QImage rasterizedIcon(const QImage& icon, int pixels);

 signals:
  void includeAppNamesChanged(bool include);
  void phaseChanged();
  void copiedChanged(bool copied);

 private:
  void waitForIcons(std::uint64_t run, QStringList ids, int waits, std::function<void(Icons)> done);
  void finish(std::uint64_t run, const ReportShareContent& content, const Icons& icons);

  ReportShareRequest request_;
  QLocale locale_;
  AppIconCache* icons_;
  Scheduler& scheduler_;
  Clipboard& clipboard_;
  Renderer renderer_ = defaultRenderer;
  bool includeAppNames_ = false;
  Phase phase_ = Rendering{};
  bool copied_ = false;
  std::uint64_t run_ = 0;
};

}  // namespace tw
