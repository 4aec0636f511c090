#pragma once

#include <QString>
#include <QWidget>

#include "ui/advisor/Figures.h"
#include "ui/kit/Style.h"

class QVBoxLayout;

namespace tw {

class Disclosure;
class TextView;
class ViewContext;

// Further figures of a section behind a disclosure labelled `title`, closed when the section is
// first built; new figures change the rows in place, so an open disclosure stays open. Entries go
// in a column 6 apart, 4 below the label, in the callout font (figure rows with `textStyle`).
class MoreDetails final : public QWidget {
  Q_OBJECT

 public:
  static constexpr Style::TextStyle textStyle = Style::TextStyle::callout;

  MoreDetails(const QString& title, const ViewContext* context, QWidget* parent = nullptr);
  // The figures in a grid and the note under them.
  MoreDetails(const QString& title, const Figures& figures, const QString& note, const ViewContext* context,
              QWidget* parent = nullptr);

  QVBoxLayout* column() const { return column_; }
  Disclosure* disclosure() const { return disclosure_; }
  // Null for a disclosure built without figures.
  FigureGrid* figureGrid() const { return grid_; }

 private:
  Disclosure* disclosure_;
  QVBoxLayout* column_;
  FigureGrid* grid_ = nullptr;
};

}  // namespace tw
