#pragma once

#include <QObject>
#include <QPointer>

class QScrollArea;
class QWidget;

namespace tw {

// Brings what just opened into view in the scroll area round it: its top first, `margin` above it,
// all of it where the view holds it. It scrolls when asked and again each time the area's range
// changes, as the column round it is laid out in steps, until the user scrolls (a scroll not its own)
// or the focus moves elsewhere on the page, or it is stopped. The focused control always stays in view: a focus
// the scroll left out of view goes to what came into view, when that takes the focus.
//
// A span (a field and the note under it) is kept in view as little as that needs: the view moves only while
// part of the span lies outside it, and then only as far as the nearer edge. It holds until the user scrolls
// after it first looked, moves the focus on from where it was as the span was asked for (a field left with
// Tab moves it while the note comes), or it is stopped.
class KeepInView final : public QObject {
  Q_OBJECT

 public:
  // Above what comes into view, where no spacing round it says otherwise.
  static constexpr int margin = 12;

  // Keeps `widget` in view from the next turn of the event loop on; a keeper it had goes.
  static void start(QWidget& widget, int margin);
  // Keeps the span from the top of `first` to the bottom of `last` in view, from the next turn of the event loop
  // on; the keeper belongs to `last`, and one it had goes.
  static void startSpan(QWidget& first, QWidget& last);
  static void stop(QWidget& widget);

 private:
  KeepInView(QWidget& widget, QWidget* first, QScrollArea& area, int margin);
  void reveal();
  void revealTopFirst();
  void revealSpan();
  // From now on it does nothing; it goes once the event loop is back.
  void end();

  QWidget& widget_;
  // The span's first widget, for a span; none for what opened.
  QPointer<QWidget> first_;
  bool span_;
  QPointer<QScrollArea> area_;
  int margin_;
  bool scrolling_ = false;
  bool looked_ = false;
  bool ended_ = false;
};

}  // namespace tw
