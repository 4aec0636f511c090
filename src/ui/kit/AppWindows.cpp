#include "ui/kit/AppWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/UserDefaults.h"
#include "ui/kit/PlaceholderPage.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

const char kFrameName[] = "frameName";

}  // namespace

AppWindows::AppWindows(SystemMonitor& monitor, UserDefaults& frames, QObject* parent)
    : QObject(parent), monitor_(monitor), frames_(frames), context_(new ViewContext(this)) {
  context_->setAppWindows(this);
}

AppWindows::~AppWindows() {
  // Windows still open at the end keep their frames for the next run.
  for (QWidget* window : {advisor_.data(), memory_.data()}) {
    if (!window) continue;
    saveFrame(*window);
    delete window;
  }
}

void AppWindows::showUsageAdvisor() {
  show(advisor_, {QStringLiteral("Usage Advisor"), QSize(780, 900), QStringLiteral("UsageAdvisor")});
}

void AppWindows::showMemoryWindow() {
  show(memory_, {QStringLiteral("What's Using RAM and CPU?"), QSize(760, 780), QStringLiteral("MemoryList")});
}

void AppWindows::show(QPointer<QWidget>& slot, const Kind& kind) {
  if (!slot) slot = make(kind);
  if (willShowWindow) willShowWindow();
  slot->show();
  slot->raise();
  slot->activateWindow();
}

QWidget* AppWindows::make(const Kind& kind) {
  auto* window = new QWidget(nullptr, Qt::Window);
  window->setWindowTitle(kind.title);
  window->setProperty(kFrameName, kind.frameName);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new PlaceholderPage(kind.title, context_, window));
  window->resize(kind.size);
  const std::optional<QByteArray> frame = frames_.dataValue(kind.frameName);
  if (!frame || !window->restoreGeometry(*frame)) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect centred(QPoint(0, 0), kind.size);
      centred.moveCenter(screen->availableGeometry().center());
      window->move(centred.topLeft());
    }
  }
  window->installEventFilter(this);
  return window;
}

bool AppWindows::eventFilter(QObject* watched, QEvent* event) {
  auto* window = qobject_cast<QWidget*>(watched);
  if (window && event->type() == QEvent::Close && (window == advisor_ || window == memory_)) {
    // Closing drops the window and everything in it; the next show builds it anew.
    saveFrame(*window);
    if (window == advisor_) advisor_ = nullptr;
    if (window == memory_) memory_ = nullptr;
    window->deleteLater();
  }
  return QObject::eventFilter(watched, event);
}

void AppWindows::saveFrame(QWidget& window) const {
  frames_.setValue(window.property(kFrameName).toString(), window.saveGeometry());
}

}  // namespace tw
