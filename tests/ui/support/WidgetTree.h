#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace tw::test {

// Every widget under a root once deferred deletions ran, held so that one deleted since shows as
// null.
inline std::vector<QPointer<QWidget>> widgetsUnder(const QWidget& root) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::vector<QPointer<QWidget>> widgets;
  for (QWidget* widget : root.findChildren<QWidget*>()) widgets.emplace_back(widget);
  return widgets;
}

// Whether the widgets under `root` are still exactly `before`, once deferred deletions ran: none
// deleted, none added.
inline ::testing::AssertionResult sameWidgets(const std::vector<QPointer<QWidget>>& before, const QWidget& root) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const auto gone = std::count_if(before.begin(), before.end(), [](const QPointer<QWidget>& w) { return w.isNull(); });
  const QList<QWidget*> now = root.findChildren<QWidget*>();
  const auto added = std::count_if(now.begin(), now.end(), [&](QWidget* widget) {
    return std::none_of(before.begin(), before.end(), [&](const QPointer<QWidget>& w) { return w == widget; });
  });
  if (gone == 0 && added == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << gone << " widgets deleted, " << added << " added";
}

}  // namespace tw::test
