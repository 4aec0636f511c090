/*
 * Turns a kind of work and its advice into what the workflow views show: fixed English words,
 * symbol names and named colours, plus a label that joins a dot and a text. The lookups are plain
 * switches without state, so equal input gives equal output wherever they are asked. AdviceLabel
 * draws both its dot's tone and its words from them, at construction and again for new advice, so
 * the two change together. Tones stay symbolic until painting, when the palette settles the actual
 * colour.
 */
#include "ui/advisor/WorkflowStyle.h"

#include <QHBoxLayout>
#include <QPainter>

#include "ui/kit/AccessibleElement.h"
#include "ui/kit/KeyedViews.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"

namespace tw::WorkflowStyle {

class AdviceLabel::Dot final : public QWidget {
 public:
  // `side` at the default font size: the dot grows with the words beside it.
  Dot(int side, TextTone tone, QWidget* parent) : QWidget(parent), tone_(tone) {
    // Equal sides make the ellipse drawn in paintEvent a circle.
    setFixedSize(Style::scaled(QSize(side, side)));
  }

  void setTone(TextTone tone) {
    // Different advice can share a tone: going from one unusual session to some pressure stays
    // orange, so the words change but the dot needs no repaint.
    if (tone == tone_) return;
    tone_ = tone;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without this the painter's default pen would outline the dot in the widget's foreground
    // colour.
    painter.setPen(Qt::NoPen);
    // Resolved at each paint, so a changed palette shows with the next repaint and no new tone is
    // needed.
    painter.setBrush(tone_.resolve(palette()));
    painter.drawEllipse(QRectF(rect()));
  }

 private:
  TextTone tone_;
};

QString title(WorkflowCategory category) {
  switch (category) {
    case WorkflowCategory::gaming: return QStringLiteral("Gaming");
    case WorkflowCategory::photoDesign: return QStringLiteral("Photo & design");
    case WorkflowCategory::video: return QStringLiteral("Video work");
    case WorkflowCategory::development: return QStringLiteral("Development");
    case WorkflowCategory::localAI: return QStringLiteral("Local AI");
    case WorkflowCategory::everyday: return QStringLiteral("Everyday work");
    case WorkflowCategory::mixed: return QStringLiteral("Mixed activity");
    case WorkflowCategory::none: return QStringLiteral("Unclassified");
  }
  // Reached only by a value that has no case above. With no default label, a compiler that warns
  // about switches can point out a category added without a title.
  return {};
}

QString symbol(WorkflowCategory category) {
  switch (category) {
    case WorkflowCategory::gaming: return QStringLiteral("gamecontroller");
    case WorkflowCategory::photoDesign: return QStringLiteral("paintbrush.pointed");
    case WorkflowCategory::video: return QStringLiteral("film");
    case WorkflowCategory::development: return QStringLiteral("hammer");
    case WorkflowCategory::localAI: return QStringLiteral("cpu");
    case WorkflowCategory::everyday: return QStringLiteral("doc.text");
    case WorkflowCategory::mixed: return QStringLiteral("square.stack.3d.up");
    case WorkflowCategory::none: return QStringLiteral("questionmark.square.dashed");
  }
  return {};
}

Style::NamedColor tint(WorkflowCategory category) {
  switch (category) {
    case WorkflowCategory::gaming: return Style::NamedColor::purple;
    case WorkflowCategory::photoDesign: return Style::NamedColor::pink;
    case WorkflowCategory::video: return Style::NamedColor::teal;
    case WorkflowCategory::development: return Style::NamedColor::blue;
    case WorkflowCategory::localAI: return Style::NamedColor::indigo;
    case WorkflowCategory::everyday: return Style::NamedColor::brown;
    // Mixed and unclassified work share gray, so only the title and the symbol tell them apart.
    case WorkflowCategory::mixed:
    case WorkflowCategory::none: return Style::NamedColor::gray;
  }
  return Style::NamedColor::gray;
}

QString adviceWords(const WorkflowAdvice& advice) {
  switch (advice.level) {
    case WorkflowAdvice::Level::learning: return QStringLiteral("Still learning");
    // Whether the work was free of pressure changes the words only; adviceTone gives green for
    // both.
    case WorkflowAdvice::Level::noShortage:
      return advice.pressureFree ? QStringLiteral("No memory pressure observed")
                                 : QStringLiteral("RAM generally kept up");
    case WorkflowAdvice::Level::repeated: return QStringLiteral("Repeated pressure during this work");
    case WorkflowAdvice::Level::unusualSession: return QStringLiteral("Most pressure came from one unusual session");
    case WorkflowAdvice::Level::somePressure: return QStringLiteral("Some pressure during this work");
  }
  return {};
}

TextTone adviceTone(const WorkflowAdvice& advice) {
  switch (advice.level) {
    case WorkflowAdvice::Level::learning: return TextTone::secondary();
    case WorkflowAdvice::Level::noShortage: return TextTone::of(Style::NamedColor::green);
    case WorkflowAdvice::Level::repeated: return TextTone::of(Style::NamedColor::red);
    case WorkflowAdvice::Level::unusualSession:
    case WorkflowAdvice::Level::somePressure: return TextTone::of(Style::NamedColor::orange);
  }
  return TextTone::secondary();
}

// The words start empty because setAdvice, called last, fills in both the text and the spoken
// name. The dot needs a tone to be built, so for it that first call finds nothing to change.
AdviceLabel::AdviceLabel(const WorkflowAdvice& advice, int dot, Style::TextStyle style, QWidget* parent)
    : QWidget(parent), dot_(new Dot(dot, adviceTone(advice), this)), words_(new TextView(QString(), style, this)) {
  // Heard as its words once: the dot is for the eye.
  makeOneAccessibleElement(*this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(6);
  row->addWidget(dot_, 0, Qt::AlignVCenter);
  // Wrapping and the stretch of 1 go together: the words take all the width the dot leaves and
  // break into lines when it is short.
  words_->setWrapping(true);
  row->addWidget(words_, 1, Qt::AlignVCenter);
  setAdvice(advice);
}

void AdviceLabel::setAdvice(const WorkflowAdvice& advice) {
  dot_->setTone(adviceTone(advice));
  words_->setText(adviceWords(advice));
  // The spoken name comes from the same lookup as the visible text, so the two cannot drift apart.
  setAccessibleNameIfChanged(*this, adviceWords(advice));
}

}  // namespace tw::WorkflowStyle
