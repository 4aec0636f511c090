#include "ui/kit/Announcer.h"

#include <QAccessible>
#include <QLabel>

namespace tw {
namespace {

class AccessibleAnnouncer final : public QLabel, public Announcer {
 public:
  explicit AccessibleAnnouncer(QWidget *owner) : QLabel(owner) {
    setAccessibleName(QString());
    resize(0, 0);
    // Shown but without a size, so the accessibility tree keeps it while
    // nothing is drawn.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  void announce(const QString &text) override {
    setAccessibleName(text);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
  }
};

}  // namespace

Announcer *Announcer::accessible(QWidget *owner) { return new AccessibleAnnouncer(owner); }

}  // namespace tw
