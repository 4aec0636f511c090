/*
 * Builds a busy bar with its label, and fades a view whose figures are being replaced. The fade
 * keeps no flag: the opacity effect on the view is the state, so a repeated call changes nothing.
 */
#include "ui/advisor/ReadingIndicator.h"

#include <QGraphicsOpacityEffect>
#include <QProgressBar>
#include <QVBoxLayout>

#include "ui/kit/TextView.h"

namespace tw {

QWidget* readingIndicator(const QString& label, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* progress = new QProgressBar(box);
  // An empty range makes Qt show a busy bar instead of a percentage.
  progress->setRange(0, 0);
  progress->setTextVisible(false);
  progress->setAccessibleName(label);
  column->addWidget(progress);
  auto* text = new TextView(label, Style::TextStyle::callout, box);
  text->setAlignment(Qt::AlignCenter);
  column->addWidget(text);
  return box;
}

void fadeWhileReading(QWidget& view, bool reading) {
  const bool faded = qobject_cast<QGraphicsOpacityEffect*>(view.graphicsEffect()) != nullptr;
  if (faded == reading) return;
  if (!reading) {
    // Qt deletes the effect it removes here.
    view.setGraphicsEffect(nullptr);
    return;
  }
  auto* fade = new QGraphicsOpacityEffect(&view);
  fade->setOpacity(0.4);
  view.setGraphicsEffect(fade);
}

}  // namespace tw
