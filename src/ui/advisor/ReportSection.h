#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "ui/kit/Surfaces.h"

class QVBoxLayout;

namespace tw {

class TextView;
class ViewContext;

// The card of every section of the report page: its content in a column 12 apart, inset 16, on
// the card fill. Untitled cards use it as it is; ReportSection adds the heading.
class SectionCard : public QWidget {
  Q_OBJECT

 public:
  static constexpr int sectionInset = 16;
  // The page's own cards (workflows, apps) sit a little further in.
  static constexpr int pageCardInset = 18;

  explicit SectionCard(const ViewContext* context, QWidget* parent = nullptr, int inset = sectionInset);

  // Content entries go here, each a separate entry of the column.
  QVBoxLayout* column() const { return column_; }

 private:
  SurfaceView* surface_;
  QVBoxLayout* column_;
};

// A titled metric section: a tinted symbol in its well, the title and, when there is one, the
// coverage line; then the section's entries.
class ReportSection : public SectionCard {
  Q_OBJECT

 public:
  ReportSection(const QString& title, const QString& symbol, const std::optional<QString>& coverage,
                const ViewContext* context, QWidget* parent = nullptr);

  const std::optional<QString>& coverage() const { return coverage_; }
  // Shows, changes or hides the coverage line under the title.
  void setCoverage(const std::optional<QString>& coverage);

 private:
  QVBoxLayout* texts_;
  std::optional<QString> coverage_;
  TextView* coverageLine_ = nullptr;
};

}  // namespace tw
