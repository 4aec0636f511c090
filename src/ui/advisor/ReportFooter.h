#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QPushButton;

namespace tw {

class Disclosure;
class ViewContext;

// The end of the report page: "About These Numbers" with how to read the
// report, the privacy note beside "Delete History…", which only asks, and the
// checkbox that lets Copy Report name apps. The checkbox is never stored, so
// every new window starts with names left out. The disclosure is a part of the
// page's column of its own (made with the footer's parent), which the page
// places above the footer's two rows.
class ReportFooter final : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void(bool)> onAboutToggled;
    std::function<void()> onDelete;
    std::function<void(bool)> onIncludeAppNames;
  };

  // The disclosure's texts, in order, after its title line: the five bullets,
  // then the five paragraphs.
  static QStringList aboutTexts();
  static QString privacyNote();

  ReportFooter(bool showsAbout, Actions actions, const ViewContext *context, QWidget *parent = nullptr);

  Disclosure *about() const { return about_; }
  QPushButton *deleteButton() const { return delete_; }
  QCheckBox *appNamesBox() const { return appNames_; }

 private:
  Disclosure *about_;
  QPushButton *delete_;
  QCheckBox *appNames_;
};

}  // namespace tw
