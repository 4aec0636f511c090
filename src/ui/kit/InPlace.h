#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class QBoxLayout;

namespace tw {

// Views take new data in place: a widget the user may be using (focused, hovered, its menu or
// popover open) stays, and only what a new value changed is set again. These helpers carry that
// out.

// Takes a widget out of view and out of its layout and deletes it once control is back in the event
// loop, never while a menu, drag or dialog of it or of a child may still be running.
void retire(QWidget* widget);

// Setters that do nothing when nothing changed, so no repaint, relayout or accessibility event is
// sent for an unchanged value.
void setAccessibleNameIn(QWidget& widget, const QString& name);
void setToolTipIn(QWidget& widget, const QString& text);
void setVisibleIn(QWidget& widget, bool visible);

// Moves the widgets to the places from `first` on in `layout`, in order, touching only those out of
// place. It shows or hides none of them.
void placeInOrder(QBoxLayout& layout, int first, const std::vector<QWidget*>& widgets);

// The widgets of a keyed list (rows by program, by process, chips by filter), kept across updates:
// a key that stays keeps its widget and whatever state it holds (focus, hover, an open menu), a new
// key gets a new widget, and the widget of a key that went is retired.
template <typename View, typename Key = QString>
class KeyedViews {
 public:
  // The views for `keys` (distinct), in their order; `make` builds the view of a new key.
  std::vector<View*> sync(const std::vector<Key>& keys, const std::function<View*(const Key&)>& make) {
    std::map<Key, View*> previous;
    previous.swap(views_);
    std::vector<View*> ordered;
    ordered.reserve(keys.size());
    for (const Key& key : keys) {
      View* view = nullptr;
      if (auto found = previous.find(key); found != previous.end()) {
        view = found->second;
        previous.erase(found);
      } else {
        view = make(key);
      }
      views_.emplace(key, view);
      ordered.push_back(view);
    }
    for (auto& [key, view] : previous) retire(view);
    return ordered;
  }

  View* find(const Key& key) const {
    const auto found = views_.find(key);
    return found == views_.end() ? nullptr : found->second;
  }
  std::size_t size() const { return views_.size(); }

 private:
  std::map<Key, View*> views_;
};

}  // namespace tw
