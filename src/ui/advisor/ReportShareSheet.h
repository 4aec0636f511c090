#pragma once

#include <QDialog>
#include <QImage>

#include "platform/Scheduler.h"

class QCheckBox;
class QProgressBar;
class QPushButton;

namespace tw {

class ReportShareModel;
class TextView;

// The report image as it will be copied, with the choice to include app names and icons, and Copy
// Image. Window-modal; Escape closes it, Return copies once the image is ready: the sheet opens with
// the keyboard on itself and gives it to Copy Image when the first image is ready. It owns its model
// and renders once it has been drawn open, and again on every change of the checkbox once the
// rendering state is on screen: drawing and encoding the image never hold up the sheet's paint.
class ReportShareSheet final : public QDialog {
  Q_OBJECT

 public:
  // At the default font size; the sheet grows it with the desktop's. The preview scrolls: its height stays.
  static constexpr int sheetWidth = 560;
  static constexpr int previewHeight = 440;
  static constexpr double copiedSeconds = 2;

  ReportShareSheet(ReportShareModel* model, QWidget* parent = nullptr);
  ~ReportShareSheet() override;

  ReportShareModel& model() const { return *model_; }
  void copy();

  // For tests and renders.
  QWidget* preview() const { return preview_; }
  QProgressBar* progress() const { return progress_; }
  QCheckBox* checkbox() const { return checkbox_; }
  TextView* errorLabel() const { return error_; }
  QPushButton* closeButton() const { return close_; }
  QPushButton* copyButton() const { return copy_; }

 signals:
  // A spoken announcement, also posted to assistive technology.
  void announced(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void update();
  // Renders after the next paint, which shows the rendering state.
  void renderAfterPaint();

  ReportShareModel* model_;
  // Set until the paint that the rendering waits for.
  bool renderAfterPaint_ = true;
  Scheduler::TaskId pendingRender_ = 0;
  QWidget* preview_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QCheckBox* checkbox_ = nullptr;
  TextView* error_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* copy_ = nullptr;
};

}  // namespace tw
