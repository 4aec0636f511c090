#pragma once

#include <QString>

namespace tw {

// The desktop's clipboard as plain text. Writing may be refused (no clipboard owner can be had),
// so whoever confirms a copy reads it back first.
class Clipboard {
 public:
  virtual ~Clipboard() = default;

  // Replaces the clipboard's contents with the text alone.
  virtual void setText(const QString& text) = 0;
  virtual QString text() const = 0;

  // The application's clipboard.
  static Clipboard& system();
};

}  // namespace tw
