#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace tw {

class ViewContext;

// Stands for a program's page until the page itself exists: the program's name
// on the window's backdrop. Escape goes back to the list.
class ProgramPlaceholderPage final : public QWidget {
  Q_OBJECT

 public:
  ProgramPlaceholderPage(const QString &name, const ViewContext *context, QWidget *parent = nullptr);

  const QString &name() const { return name_; }
  void setName(const QString &name);
  std::function<void()> onBack;

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  QString name_;
  class TextView *heading_;
};

}  // namespace tw
