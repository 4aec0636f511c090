/*
 * Builds, shows and drops two top-level windows, each held in a slot. A show makes the slot's
 * window if there is none, places it by its stored frame or its ideal size, and brings it forward.
 * An event filter on each window catches its close, asks the page, then stores the frame and
 * empties the slot. The null pointer left there is what makes the next show build again.
 */
#include "ui/kit/AppWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

#include "platform/UserDefaults.h"
#include "ui/kit/CloseKey.h"
#include "ui/kit/PlaceholderPage.h"
#include "ui/kit/Style.h"
#include "ui/kit/ViewContext.h"
#include "ui/kit/WindowFit.h"

namespace tw {
namespace {

const char kFrameName[] = "frameName";
// The windows' content at the default font size.
constexpr QSize kAdvisorSize(780, 900);
constexpr QSize kMemorySize(760, 780);

}  // namespace

// The slots stand in the order of the Window enum, because slot() uses the enum's value as the
// index.
AppWindows::AppWindows(SystemMonitor& monitor, UserDefaults& frames, const ViewContext& context, QObject* parent)
    : QObject(parent),
      monitor_(monitor),
      frames_(frames),
      context_(context),
      slots_{Slot{{Window::usageAdvisor, QStringLiteral("Usage Advisor"), QStringLiteral("UsageAdvisor")}, {}, {}, {}},
             Slot{{Window::memory, QStringLiteral("What's Using RAM and CPU?"), QStringLiteral("MemoryList")},
                  {},
                  {},
                  {}}} {}

AppWindows::~AppWindows() {
  // Windows still open at the end keep their frames for the next run.
  for (Slot& slot : slots_) {
    if (!slot.window) continue;
    saveFrame(*slot.window);
    // The windows are made without a parent, so the QObject tree does not delete them with this
    // object.
    delete slot.window;
  }
}

void AppWindows::setPageFactory(Window window, PageFactory factory) { slot(window).factory = std::move(factory); }

QSize AppWindows::idealSize(Window window) {
  return Style::scaled(window == Window::usageAdvisor ? kAdvisorSize : kMemorySize);
}

void AppWindows::showUsageAdvisor() { show(slot(Window::usageAdvisor)); }

void AppWindows::showMemoryWindow() { show(slot(Window::memory)); }

void AppWindows::show(Slot& slot) {
  if (!slot.window) make(slot);
  if (willShowWindow) willShowWindow();
  slot.window->show();
  slot.window->raise();
  slot.window->activateWindow();
}

void AppWindows::make(Slot& slot) {
  const Kind& kind = slot.kind;
  auto* window = new QWidget(nullptr, Qt::Window);
  window->setWindowTitle(kind.title);
  // The key travels with the window, so saveFrame() needs nothing but the window itself.
  window->setProperty(kFrameName, kind.frameName);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  QWidget* page = slot.factory ? slot.factory(context_) : new PlaceholderPage(kind.title, &context_);
  layout->addWidget(page);
  place(*window, kind);
  closeOnCloseKey(*window);
  window->installEventFilter(this);
  slot.window = window;
  slot.page = page;
}

void AppWindows::place(QWidget& window, const Kind& kind) const {
  const QSize ideal = idealSize(kind.window);
  window.resize(ideal);
  std::optional<QRect> saved;
  const std::optional<QByteArray> stored = frames_.dataValue(kind.frameName);
  // A successful restore has already moved and resized the window; the rectangle read back goes to
  // WindowFit. With no stored bytes, or bytes Qt rejects, `saved` stays empty.
  if (stored && window.restoreGeometry(*stored)) saved = window.geometry();
  WindowFit::place(window, ideal, saved);
}

bool AppWindows::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close) return QObject::eventFilter(watched, event);
  for (Slot& slot : slots_) {
    if (!slot.window || watched != slot.window) continue;
    if (slot.page) {
      // The page may refuse, say while an edit is unsaved; then the window stays as it is.
      QCloseEvent ask;
      // Sent straight to the page, the event runs its handler at once and does not hide it. It
      // starts out accepted, so a page that does not ignore it agrees to the close.
      QCoreApplication::sendEvent(slot.page, &ask);
      if (!ask.isAccepted()) {
        event->ignore();
        // Returning true keeps the event from the window, and the ignored event tells close() that
        // it was refused.
        return true;
      }
    }
    // Closing drops the window and everything in it; the next show builds it anew.
    saveFrame(*slot.window);
    // The window is still in the middle of its own close event, so its deletion waits for the
    // event loop. The slot is emptied now, so a show before then makes a new window.
    slot.window->deleteLater();
    slot.window = nullptr;
    slot.page = nullptr;
  }
  return QObject::eventFilter(watched, event);
}

void AppWindows::saveFrame(QWidget& window) const {
  frames_.setValue(window.property(kFrameName).toString(), window.saveGeometry());
}

}  // namespace tw
