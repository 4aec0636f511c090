#pragma once

#include <QString>
#include <QWidget>

#include "ui/kit/Style.h"

class QVBoxLayout;

namespace tw {

class Disclosure;
class ViewContext;

// Further figures of a section behind a disclosure labelled `title`, closed each time the section
// is built; nothing keeps its expansion. Entries go in a column 6 apart, 4 below the label, in the
// callout font (figure rows with `textStyle`).
class MoreDetails final : public QWidget {
  Q_OBJECT

 public:
  static constexpr Style::TextStyle textStyle = Style::TextStyle::callout;

  MoreDetails(const QString& title, const ViewContext* context, QWidget* parent = nullptr);

  QVBoxLayout* column() const { return column_; }
  Disclosure* disclosure() const { return disclosure_; }

 private:
  Disclosure* disclosure_;
  QVBoxLayout* column_;
};

}  // namespace tw
