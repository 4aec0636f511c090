/*
 * Keeps copied text and typed bytes in memory so a test can read back what was put there.
 */
#pragma once

#include <QMap>
#include <QStringList>

#include "ui/kit/Clipboard.h"

namespace tw::test {

// A clipboard that keeps what it is given, or refuses every item.
class FakeClipboard final : public Clipboard {
 public:
  explicit FakeClipboard(bool accepts = true) : accepts_(accepts) {}
  void setText(const QString& text) override { text_ = text; }
  QString text() const override { return text_; }
  void setData(const QList<QPair<QString, QByteArray>>& formats) override {
    // A refusal is silent and leaves the earlier data_ in place; setText works either way.
    if (!accepts_) return;
    data_.clear();
    // A type listed twice keeps its last bytes.
    for (const auto& [type, bytes] : formats) data_[type] = bytes;
  }
  QByteArray data(const QString& type) const override { return data_.value(type); }
  QStringList types() const { return data_.keys(); }

 private:
  bool accepts_;
  QString text_;
  QMap<QString, QByteArray> data_;
};

}  // namespace tw::test
