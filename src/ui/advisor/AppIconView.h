#pragma once

#include <QImage>
#include <QWidget>

#include "processes/AppIdentity.h"

namespace tw {

class ViewContext;

// A recorded app's icon, scaled smoothly into a square; the generic one until the shared cache has
// loaded it, then redrawn. Hidden from accessibility: the row it stands in names the app.
class AppIconView final : public QWidget {
  Q_OBJECT

 public:
  // `side` at the default font size: the icon grows with the names beside it.
  AppIconView(const AppIdentity& app, int side, const ViewContext* context, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();

  QString key_;
  const ViewContext* context_;
  QImage image_;
};

}  // namespace tw
