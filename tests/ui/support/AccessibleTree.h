#pragma once

#include <QAccessible>
#include <QStringList>
#include <QWidget>

namespace tw {

// What a screen reader finds under `root`: the name of every element with a name, in tree order.
inline void collectAccessibleNames(QAccessibleInterface* element, QStringList& names) {
  if (!element) return;
  const QString name = element->text(QAccessible::Name);
  if (!name.isEmpty()) names << name;
  for (int i = 0; i < element->childCount(); ++i) collectAccessibleNames(element->child(i), names);
}

inline QStringList accessibleNames(QWidget& root) {
  QStringList names;
  collectAccessibleNames(QAccessible::queryAccessibleInterface(&root), names);
  return names;
}

// The element of the tree under `root` with `name`, or none.
inline QAccessibleInterface* findAccessible(QAccessibleInterface* element, const QString& name) {
  if (!element) return nullptr;
  if (element->text(QAccessible::Name) == name) return element;
  for (int i = 0; i < element->childCount(); ++i) {
    if (QAccessibleInterface* found = findAccessible(element->child(i), name)) return found;
  }
  return nullptr;
}

inline QAccessibleInterface* findAccessible(QWidget& root, const QString& name) {
  return findAccessible(QAccessible::queryAccessibleInterface(&root), name);
}

}  // namespace tw
