#pragma once

#include <QChar>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace tw::test {

// A key pressed and released on `widget`, as the desktop sends it; `text` is what the key types.
inline void press(QWidget& widget, int key, const QString& text = {}) {
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&widget, &event);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&widget, &release);
}

// Ctrl+A on `widget`: all of its text chosen.
inline void selectAll(QWidget& widget) {
  QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
  QCoreApplication::sendEvent(&widget, &event);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
  QCoreApplication::sendEvent(&widget, &release);
}

// `text` typed on `widget` one key at a time; a letter outside A to Z comes as its text alone.
inline void type(QWidget& widget, const QString& text) {
  for (const QChar c : text) {
    const QChar upper = c.toUpper();
    int key = Qt::Key_unknown;
    if (c.isDigit()) {
      key = Qt::Key_0 + c.digitValue();
    } else if (upper >= u'A' && upper <= u'Z') {
      key = Qt::Key_A + (upper.unicode() - u'A');
    } else if (c == u'.') {
      key = Qt::Key_Period;
    } else if (c == u' ') {
      key = Qt::Key_Space;
    }
    press(widget, key, QString(c));
  }
}

}  // namespace tw::test
