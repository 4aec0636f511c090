#include "ui/kit/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tw {
namespace {

class SystemClipboard final : public Clipboard {
 public:
  void setText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
  QString text() const override { return QGuiApplication::clipboard()->text(); }
};

}  // namespace

Clipboard& Clipboard::system() {
  static SystemClipboard clipboard;
  return clipboard;
}

}  // namespace tw
