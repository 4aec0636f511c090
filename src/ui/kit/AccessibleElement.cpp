/*
 * Shapes how Qt's accessibility tree presents a widget, using dynamic properties as markers. The
 * public functions set a marker and drop a cached interface of the wrong kind; when Qt next asks
 * for one, the factory reads the markers and makes an ElementAccessible, a HolderAccessible or
 * nothing. Hiding marks the child but takes effect in its parent, whose interface filters its
 * children. A watcher marks the new parent when a hidden widget moves. The marker has to be set
 * before the interface is replaced, or the factory would not see it.
 */
#include "ui/kit/AccessibleElement.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QEvent>
#include <QWidget>

namespace tw {
namespace {

// The role and child-hiding markers are not cleared once set; kHidden alone goes both ways and is
// read at each query, so showing a child again needs no new interface.
const char* const kElementRole = "tw.accessibleElementRole";
const char* const kHidden = "tw.accessibleHidden";
const char* const kHidesChildren = "tw.accessibleHidesChildren";

bool isHidden(const QAccessibleInterface* child) {
  return child && child->object() && child->object()->property(kHidden).toBool();
}

// One element: no children, pressing a button still presses it, a choice says whether it is chosen.
class ElementAccessible final : public QAccessibleWidget {
 public:
  ElementAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

  // These four overrides have to agree, or a reader could reach by position or index a child that
  // the count denies.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (const QAbstractButton* pressed = button(); pressed && pressed->isCheckable()) {
      state.checkable = true;
      state.checked = pressed->isChecked();
    }
    return state;
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (pressable()) names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& name) override {
    // Tested again here because the button may have been disabled since the action names were
    // read.
    if (name == pressAction() && pressable()) {
      button()->click();
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  QAbstractButton* button() const { return qobject_cast<QAbstractButton*>(widget()); }
  // A button read as text (a row that opens nothing) offers nothing to press.
  bool pressable() const { return button() && button()->isEnabled() && role() != QAccessible::StaticText; }
};

// A holder of hidden widgets: its children are the others.
class HolderAccessible final : public QAccessibleWidget {
 public:
  explicit HolderAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}

  // Indexes count the shown children only. With A, a hidden B and C, the count is 2, child(1) is C
  // and the index of B is -1.
  int childCount() const override { return int(shown().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QAccessibleInterface*> children = shown();
    return index >= 0 && index < children.size() ? children[index] : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // The cast is only for the list's element type; the pointer is compared, not changed.
    return int(shown().indexOf(const_cast<QAccessibleInterface*>(child)));
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* found = QAccessibleWidget::childAt(x, y);
    return isHidden(found) ? nullptr : found;
  }

 private:
  QList<QAccessibleInterface*> shown() const {
    QList<QAccessibleInterface*> children;
    // The base class is named in these calls because the overrides above call shown() themselves
    // and would recurse without end.
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
      QAccessibleInterface* child = QAccessibleWidget::child(i);
      if (child && !isHidden(child)) children << child;
    }
    return children;
  }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  // The role is tested first, so a widget that is both an element and a holder is read as an
  // element, without children. Null leaves the object to Qt's other factories.
  const QVariant role = widget->property(kElementRole);
  if (role.isValid()) return new ElementAccessible(widget, QAccessible::Role(role.toInt()));
  if (widget->property(kHidesChildren).toBool()) return new HolderAccessible(widget);
  return nullptr;
}

void install() {
  static const bool installed = [] {
    QAccessible::installFactory(&factory);
    return true;
  }();
  (void)installed;
}

// An interface made before the marker was set would be kept: drop it so the next query uses the marker.
template <typename Wanted>
void replaceInterface(QWidget& widget) {
  // The query makes an interface if there is none; with the marker set, that one already has the
  // wanted type and is kept.
  QAccessibleInterface* current = QAccessible::queryAccessibleInterface(&widget);
  if (current && !dynamic_cast<Wanted*>(current)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
  }
}

void markHolder(QWidget* holder) {
  // A top-level widget has no parent to mark, and a holder marked earlier needs nothing more.
  if (!holder || holder->property(kHidesChildren).toBool()) return;
  holder->setProperty(kHidesChildren, true);
  // An element already reads no children.
  if (!holder->property(kElementRole).isValid()) replaceInterface<HolderAccessible>(*holder);
}

// Layouts move their widgets to the widget they lay out: the new holder leaves the hidden one out too.
class HolderWatcher final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // ParentChange arrives after the move, so parentWidget() is already the new holder. The old
    // one keeps its marker and simply has one child less to filter. Returning false lets the
    // widget handle the event as usual.
    if (event->type() == QEvent::ParentChange) markHolder(static_cast<QWidget*>(watched)->parentWidget());
    return false;
  }
};

}  // namespace

void makeOneAccessibleElement(QWidget& widget, QAccessible::Role role) {
  install();
  if (widget.property(kElementRole) == QVariant(int(role))) return;
  widget.setProperty(kElementRole, int(role));
  // An interface keeps the role it was made with, so an ElementAccessible is replaced too when the
  // role differs, as when static text becomes a heading.
  if (QAccessibleInterface* current = QAccessible::queryAccessibleInterface(&widget);
      current && (!dynamic_cast<ElementAccessible*>(current) || current->role() != role)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
  }
}

void makeAccessibleHeading(QWidget& widget) { makeOneAccessibleElement(widget, QAccessible::Heading); }

void hideFromAccessibility(QWidget& widget, bool hidden) {
  install();
  if (widget.property(kHidden).toBool() == hidden) return;
  widget.setProperty(kHidden, hidden);
  // Showing again leaves the filter and the holder's marker in place; the holder then finds the
  // child no longer hidden and lists it.
  if (!hidden) return;
  // The watcher keeps no state, so one serves all hidden widgets. Installing it again on the same
  // widget does not make it run twice.
  static HolderWatcher watcher;
  widget.installEventFilter(&watcher);
  // Without a parent yet this does nothing, and the watcher marks the holder once the widget is
  // given one.
  markHolder(widget.parentWidget());
}

}  // namespace tw
