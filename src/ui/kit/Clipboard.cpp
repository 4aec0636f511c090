/*
 * Implements the clipboard interface over Qt's application clipboard, through one shared object
 * that keeps no state of its own.
 */
#include "ui/kit/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tw {
namespace {

class SystemClipboard final : public Clipboard {
 public:
  void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
  QString text() const override { return QGuiApplication::clipboard()->text(); }
  void setData(const QList<QPair<QString, QByteArray>>& formats) override {
    auto* item = new QMimeData;
    for (const auto& [type, bytes] : formats) item->setData(type, bytes);
    QGuiApplication::clipboard()->setMimeData(item);  // the clipboard owns it
  }
  QByteArray data(const QString& mimeType) const override {
    const QMimeData* item = QGuiApplication::clipboard()->mimeData();
    // Qt may have no data to hand out; that reads as no bytes, like a format that is not offered.
    return item ? item->data(mimeType) : QByteArray();
  }
};

}  // namespace

Clipboard& Clipboard::system() {
  // A QGuiApplication must exist before the object's methods are called.
  static SystemClipboard clipboard;
  return clipboard;
}

}  // namespace tw
