/*
 * Puts the status item on D-Bus for the desktop's tray host. A new look or palette goes through
 * applyLook, which renders the icon to pixel data and emits iconChanged if that differs; the
 * adaptor passes this on as NewIcon, and the host reads the picture back through the adaptor's
 * properties. In the other direction, the host's calls reach activate and contextMenu, which keep
 * the point that buttonGeometry reports. The constructor prepares the icon before exporting the
 * object and asks the watcher for registration last.
 */
#include "ui/panel/StatusNotifierItem.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>
#include <algorithm>

#include "ui/panel/TrayIconDrawing.h"

namespace tw {

// The order of the fields is the wire format, (iiay), and the reading operator must follow the
// same order. Registering the type with Qt D-Bus needs both operators.
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap) {
  argument.beginStructure();
  argument << pixmap.width << pixmap.height << pixmap.data;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap) {
  argument.beginStructure();
  argument >> pixmap.width >> pixmap.height >> pixmap.data;
  argument.endStructure();
  return argument;
}

// Goes over the bus as (sa(iiay)ss), so the order of the fields matters here too.
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip) {
  argument.beginStructure();
  argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.text;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip) {
  argument.beginStructure();
  argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.text;
  argument.endStructure();
  return argument;
}

namespace {

// Registration sends only the bus name, so hosts look for the object at this conventional path.
constexpr const char* itemPath = "/StatusNotifierItem";
// Hosts pick the size nearest their own.
constexpr int pixmapSides[] = {16, 22, 24, 32, 48, 64};

StatusNotifierPixmaps pixmapsOf(const QIcon& icon) {
  StatusNotifierPixmaps pixmaps;
  for (const int side : pixmapSides) {
    // A ratio of 1 asks for real pixels whatever the screen's scaling. The icon may return a
    // smaller picture than requested, so the sizes below come from the image.
    const QImage image = icon.pixmap(QSize(side, side), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) continue;
    StatusNotifierPixmap pixmap{image.width(), image.height(), QByteArray(image.width() * image.height() * 4, 0)};
    uchar* out = reinterpret_cast<uchar*>(pixmap.data.data());
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      // A QRgb is a number in the machine's byte order, while the protocol wants alpha first:
      // 0xFF102030 has to go out as FF 10 20 30.
      for (int x = 0; x < image.width(); ++x, out += 4) qToBigEndian<quint32>(line[x], out);
    }
    pixmaps.append(pixmap);
  }
  return pixmaps;
}

// The counter keeps names apart within a process: the first two items of process 1234 end in
// -1234-1 and -1234-2.
QString nextServiceName() {
  static int items = 0;
  return QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(QCoreApplication::applicationPid()).arg(++items);
}

}  // namespace

bool StatusNotifierItem::watcherPresent(const QDBusConnection& bus) {
  // The interface pointer is tested before use, and a failed query yields false. The query waits
  // for the bus to answer.
  return bus.isConnected() && bus.interface() &&
         bus.interface()->isServiceRegistered(QString::fromLatin1(watcherService)).value();
}

StatusNotifierItem::StatusNotifierItem(const QDBusConnection& bus, QObject* parent)
    : StatusItem(parent), bus_(bus), serviceName_(nextServiceName()) {
  // Qt D-Bus can't marshal the icon and tooltip properties until their types are registered, so
  // this comes before the export.
  qDBusRegisterMetaType<StatusNotifierPixmap>();
  qDBusRegisterMetaType<StatusNotifierPixmaps>();
  qDBusRegisterMetaType<StatusNotifierToolTip>();
  // The menu the tray icon offers, by the point the host gave.
  menu_.addAction(QStringLiteral("Tidewatcher"), this, [this] { emit clicked(); });
  // Being a child of the item is what lets registerObject find the adaptor and export its
  // interface.
  auto* adaptor = new StatusNotifierItemAdaptor(this);
  connect(this, &StatusNotifierItem::iconChanged, adaptor, &StatusNotifierItemAdaptor::NewIcon);
  connect(this, &StatusNotifierItem::toolTipChanged, adaptor, &StatusNotifierItemAdaptor::NewToolTip);
  // The gauges are drawn in the text colour, so they follow a change of palette.
  qGuiApp->installEventFilter(this);
  // Runs before the export so that a host's first read already finds pictures.
  applyLook();
  bus_.registerObject(QString::fromLatin1(itemPath), this);
  bus_.registerService(serviceName_);
  // A watcher that starts (or starts again) after us knows nothing of the item.
  auto* watcher = new QDBusServiceWatcher(QString::fromLatin1(watcherService), bus_,
                                          QDBusServiceWatcher::WatchForRegistration, this);
  connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &StatusNotifierItem::registerWithWatcher);
  // Covers a watcher that is already running; the connection above covers later ones.
  registerWithWatcher();
}

StatusNotifierItem::~StatusNotifierItem() {
  bus_.unregisterObject(QString::fromLatin1(itemPath));
  bus_.unregisterService(serviceName_);
}

std::optional<QRectF> StatusNotifierItem::buttonGeometry() const {
  // The host gives a point and no size, hence the empty rectangle. A context menu request updates
  // the point as well.
  if (lastClick_) return QRectF(*lastClick_, QSizeF(0, 0));
  return std::nullopt;
}

void StatusNotifierItem::setLook(const StatusItemLook& look) {
  if (look == look_) return;
  // Compared before look_ is overwritten, while the signal waits until after, because a host
  // reading the tooltip gets it from look_.
  const bool newToolTip = look.accessibilityLabel != look_.accessibilityLabel;
  look_ = look;
  applyLook();
  if (newToolTip) emit toolTipChanged();
}

void StatusNotifierItem::applyLook() {
  const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
  const QIcon icon = look_.readings.empty()
                         ? TrayIconDrawing::markIcon()
                         : TrayIconDrawing{look_.readings, look_.thermalAlert, ink, look_.showGauges}.icon();
  StatusNotifierPixmaps pixmaps = pixmapsOf(icon);
  // Compares the pixels and not the look, since a look can change, in its label for instance,
  // without changing the picture. The host is then not asked to read the same icon again.
  const bool same = pixmaps.size() == pixmaps_.size() &&
                    std::equal(pixmaps.begin(), pixmaps.end(), pixmaps_.begin(), [](const auto& a, const auto& b) {
                      return a.width == b.width && a.height == b.height && a.data == b.data;
                    });
  if (same) return;
  pixmaps_ = std::move(pixmaps);
  emit iconChanged();
}

StatusNotifierToolTip StatusNotifierItem::toolTip() const { return {QString(), {}, look_.accessibilityLabel, {}}; }

void StatusNotifierItem::activate(int x, int y) {
  // Stored before the signal, so that a slot placing the panel already gets this click's position.
  lastClick_ = QPointF(x, y);
  emit clicked();
}

void StatusNotifierItem::contextMenu(int x, int y) {
  lastClick_ = QPointF(x, y);
  // popup returns at once, where exec would hold up the host's call until the menu closed.
  menu_.popup(QPoint(x, y));
}

bool StatusNotifierItem::eventFilter(QObject* watched, QEvent* event) {
  // A filter on the application sees the events of its other objects too, so the target is checked
  // as well as the type. The event is passed on, not consumed.
  if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) applyLook();
  return StatusItem::eventFilter(watched, event);
}

void StatusNotifierItem::registerWithWatcher() {
  QDBusMessage call =
      QDBusMessage::createMethodCall(QString::fromLatin1(watcherService), QStringLiteral("/StatusNotifierWatcher"),
                                     QString::fromLatin1(watcherService), QStringLiteral("RegisterStatusNotifierItem"));
  call << serviceName_;
  // The reply is not awaited. If no watcher is running the call has no effect, and the service
  // watcher repeats it when one appears.
  bus_.asyncCall(call);
}

// The item is also the parent, so the adaptor is destroyed with it and item_ is a plain pointer
// that owns nothing.
StatusNotifierItemAdaptor::StatusNotifierItemAdaptor(StatusNotifierItem* item)
    : QDBusAbstractAdaptor(item), item_(item) {}

}  // namespace tw
