#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace tw {

// The desktop's clipboard: plain text, or one item in several formats. Writing may be refused (no clipboard owner can
// be had), so whoever confirms a copy reads it back first.
class Clipboard {
 public:
  virtual ~Clipboard() = default;

  // Replaces the clipboard's contents with the text alone.
  virtual void setText(const QString& text) = 0;
  virtual QString text() const = 0;
  // Replaces the contents with one item offered as each (MIME type, bytes) pair. A clipboard that
  // holds text only takes nothing, which the read-back shows.
  virtual void setData(const QList<QPair<QString, QByteArray>>& formats) { Q_UNUSED(formats); }
  virtual QByteArray data(const QString& mimeType) const {
    Q_UNUSED(mimeType);
    return {};
  }

  // The application's clipboard.
  static Clipboard& system();
};

}  // namespace tw
