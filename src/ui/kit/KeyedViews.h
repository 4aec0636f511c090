#pragma once

#include <QString>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

class QBoxLayout;
class QLayout;

namespace tw {

// Takes a view off the page: hidden and out of its layout at once, deleted once control is back in
// the event loop, so a menu or dialog running its own loop inside it is never pulled from under it.
void retireView(QWidget* view);
// Takes `view` out of whichever layout under `layout` holds it; false when none does.
bool takeFromLayout(QLayout& layout, QWidget* view);
// Puts `views` at `first`, `first` + 1, … of `layout`, moving only those that are not there yet.
void placeInOrder(QBoxLayout& layout, int first, const std::vector<QWidget*>& views, Qt::Alignment alignment = {});
template <typename View>
void placeInOrder(QBoxLayout& layout, int first, const std::vector<View*>& views, Qt::Alignment alignment = {}) {
  placeInOrder(layout, first, std::vector<QWidget*>(views.begin(), views.end()), alignment);
}

// Sets what only changes when the value does: an equal value touches nothing (no accessibility
// event, no repaint).
void setAccessibleNameIfChanged(QWidget& widget, const QString& name);
void setAccessibleDescriptionIfChanged(QWidget& widget, const QString& description);
void setToolTipIfChanged(QWidget& widget, const QString& toolTip);

// Hides and deletes a view handle later; views made of several widgets give their own.
struct RetireWidget {
  void operator()(QWidget* view) const { retireView(view); }
};

// The views of a list that new data updates in place. Each item has a key (an app, a workflow, a
// day, a figure's label): the view made for a key stays while new data keeps the key, so its focus,
// hover, open menu or popover and its accessible object stay too, and it is only handed the new
// item; a new key gets a new view, and the view of a key that is gone is retired.
template <typename Key, typename View = QWidget*, typename Retire = RetireWidget>
class KeyedViews {
 public:
  struct Entry {
    Key key;
    View view;
  };

  KeyedViews() = default;
  KeyedViews(const KeyedViews&) = delete;
  KeyedViews& operator=(const KeyedViews&) = delete;

  // `keyOf(item)` names an item, `make(item)` makes its view, `update(view, item)` hands a kept view
  // its new item. Returns whether the keys or their order changed, so the caller places the views
  // again; otherwise nothing needs to move.
  template <typename Items, typename KeyOf, typename Make, typename Update>
  bool sync(const Items& items, KeyOf keyOf, Make make, Update update) {
    std::vector<Entry> next;
    std::vector<bool> kept(entries_.size(), false);
    bool changed = false;
    for (const auto& item : items) {
      Key key = keyOf(item);
      std::size_t found = entries_.size();
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!kept[i] && entries_[i].key == key) {
          found = i;
          break;
        }
      }
      if (found < entries_.size()) {
        kept[found] = true;
        if (found != next.size()) changed = true;
        update(entries_[found].view, item);
        next.push_back({std::move(key), entries_[found].view});
      } else {
        changed = true;
        next.push_back({std::move(key), make(item)});
      }
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (kept[i]) continue;
      changed = true;
      Retire{}(entries_[i].view);
    }
    entries_ = std::move(next);
    return changed;
  }

  // Retires every view.
  void clear() {
    for (Entry& entry : entries_) Retire{}(entry.view);
    entries_.clear();
  }

  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<View> views() const {
    std::vector<View> views;
    for (const Entry& entry : entries_) views.push_back(entry.view);
    return views;
  }
  bool empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;
};

}  // namespace tw
