#pragma once

#include <QString>
#include <QWidget>

namespace tw {

class ViewContext;

// The page a window shows until its own views exist: its title on the window's backdrop.
class PlaceholderPage final : public QWidget {
  Q_OBJECT

 public:
  PlaceholderPage(const QString& title, const ViewContext* context, QWidget* parent = nullptr);
};

}  // namespace tw
