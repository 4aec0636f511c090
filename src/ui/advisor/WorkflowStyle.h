#pragma once

#include <QString>

#include "analysis/WorkflowAdvice.h"
#include "processes/WorkflowCategory.h"
#include "ui/kit/Style.h"
#include "ui/kit/TextTone.h"

#include <QWidget>

namespace tw {
class TextView;
}

// How the workflow views show a kind of work and its advice: the same words in every workflow view
// (longer than the program badges' words).
namespace tw::WorkflowStyle {

QString title(WorkflowCategory category);
QString symbol(WorkflowCategory category);
Style::NamedColor tint(WorkflowCategory category);

// "RAM generally kept up"; the dot's colour beside the words.
QString adviceWords(const WorkflowAdvice& advice);
TextTone adviceTone(const WorkflowAdvice& advice);
// The advice label: a dot of `dot` across in the level's colour, then the words in `style`; new
// advice changes both in place.
class AdviceLabel final : public QWidget {
 public:
  AdviceLabel(const WorkflowAdvice& advice, int dot, Style::TextStyle style, QWidget* parent = nullptr);
  void setAdvice(const WorkflowAdvice& advice);

 private:
  class Dot;
  Dot* dot_;
  TextView* words_;
};

}  // namespace tw::WorkflowStyle
