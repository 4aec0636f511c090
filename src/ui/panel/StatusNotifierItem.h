#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QList>
#include <QMenu>
#include <QPointF>
#include <QString>
#include <optional>

#include "ui/panel/StatusItem.h"

namespace tw {

// One picture of the icon as the StatusNotifierItem protocol carries it: ARGB32 in network byte order.
struct StatusNotifierPixmap {
  int width = 0;
  int height = 0;
  QByteArray data;
};
using StatusNotifierPixmaps = QList<StatusNotifierPixmap>;

struct StatusNotifierToolTip {
  QString iconName;
  StatusNotifierPixmaps pixmaps;
  QString title;
  QString text;
};

QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const StatusNotifierToolTip& toolTip);
const QDBusArgument& operator>>(const QDBusArgument& argument, StatusNotifierToolTip& toolTip);

// The status item as a StatusNotifierItem of our own, where the desktop's tray is a host of that
// protocol (a StatusNotifierWatcher runs): Qt's tray icon drops the click's position that the host's
// Activate(x, y) carries, and the panel must hang by it. Same look, tooltip and menu as the tray icon;
// registered again whenever a watcher appears.
class StatusNotifierItem final : public StatusItem {
  Q_OBJECT

 public:
  static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";

  // Whether `bus` has a StatusNotifierWatcher now.
  static bool watcherPresent(const QDBusConnection& bus);

  explicit StatusNotifierItem(const QDBusConnection& bus, QObject* parent = nullptr);
  ~StatusNotifierItem() override;

  // The point the host gave with its last Activate; unknown before the first.
  std::optional<QRectF> buttonGeometry() const override;
  void setLook(const StatusItemLook& look) override;
  void setHighlighted(bool) override {}
  bool showsPicture() const override { return false; }
  bool holds(const QWidget& window) const override { return &window == &menu_; }

  // The bus name the item is exported under.
  const QString& serviceName() const { return serviceName_; }
  const StatusItemLook& look() const { return look_; }

  StatusNotifierPixmaps iconPixmaps() const { return pixmaps_; }
  StatusNotifierToolTip toolTip() const;
  void activate(int x, int y);
  void contextMenu(int x, int y);

 signals:
  // The icon or the tooltip changed, for the host to read again.
  void iconChanged();
  void toolTipChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyLook();
  void registerWithWatcher();

  QDBusConnection bus_;
  QString serviceName_;
  QMenu menu_;
  StatusItemLook look_;
  StatusNotifierPixmaps pixmaps_;
  std::optional<QPointF> lastClick_;
};

// The item's org.kde.StatusNotifierItem interface on the bus.
class StatusNotifierItemAdaptor final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
  Q_PROPERTY(QString Category READ category)
  Q_PROPERTY(QString Id READ id)
  Q_PROPERTY(QString Title READ title)
  Q_PROPERTY(QString Status READ status)
  Q_PROPERTY(int WindowId READ windowId)
  Q_PROPERTY(QString IconName READ emptyName)
  Q_PROPERTY(tw::StatusNotifierPixmaps IconPixmap READ iconPixmap)
  Q_PROPERTY(QString OverlayIconName READ emptyName)
  Q_PROPERTY(tw::StatusNotifierPixmaps OverlayIconPixmap READ noPixmaps)
  Q_PROPERTY(QString AttentionIconName READ emptyName)
  Q_PROPERTY(tw::StatusNotifierPixmaps AttentionIconPixmap READ noPixmaps)
  Q_PROPERTY(QString AttentionMovieName READ emptyName)
  Q_PROPERTY(tw::StatusNotifierToolTip ToolTip READ toolTip)
  Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
  Q_PROPERTY(QDBusObjectPath Menu READ menu)

 public:
  explicit StatusNotifierItemAdaptor(StatusNotifierItem* item);

  QString category() const { return QStringLiteral("ApplicationStatus"); }
  QString id() const { return QStringLiteral("tidewatcher"); }
  QString title() const { return QStringLiteral("Tidewatcher"); }
  QString status() const { return QStringLiteral("Active"); }
  int windowId() const { return 0; }
  QString emptyName() const { return {}; }
  StatusNotifierPixmaps iconPixmap() const { return item_->iconPixmaps(); }
  StatusNotifierPixmaps noPixmaps() const { return {}; }
  StatusNotifierToolTip toolTip() const { return item_->toolTip(); }
  // A click activates; the menu comes through ContextMenu, not a D-Bus menu.
  bool itemIsMenu() const { return false; }
  QDBusObjectPath menu() const { return QDBusObjectPath(QStringLiteral("/NO_DBUSMENU")); }

 public slots:
  void Activate(int x, int y) { item_->activate(x, y); }
  void SecondaryActivate(int, int) {}
  void ContextMenu(int x, int y) { item_->contextMenu(x, y); }
  void Scroll(int, const QString&) {}

 signals:
  void NewIcon();
  void NewToolTip();
  void NewTitle();
  void NewStatus(const QString& status);

 private:
  StatusNotifierItem* item_;
};

}  // namespace tw

Q_DECLARE_METATYPE(tw::StatusNotifierPixmap)
Q_DECLARE_METATYPE(tw::StatusNotifierToolTip)
