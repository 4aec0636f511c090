#include "ui/advisor/ReportShareSheet.h"

#include <QAccessible>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <variant>

#include "analysis/SpokenText.h"
#include "ui/advisor/ReportShareModel.h"
#include "ui/kit/DefaultButton.h"
#include "ui/kit/Style.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

constexpr int placeholderHeight = 200;

// A symbol as a button's icon, in the button's text colour.
QIcon buttonSymbol(const QString& name, const QColor& color) {
  QPixmap pixmap(QSize(16, 16) * 2);
  pixmap.setDevicePixelRatio(2);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  Symbols::paint(painter, name, QRectF(2, 1, 12, 14), color);
  return QIcon(pixmap);
}

// Whether the report holds recorded app usage, which the checkbox would add.
bool holdsAppUsage(const AppUsageReport& apps) {
  return apps.scopes ? apps.storedMinuteCount != 0 : !apps.minutes.empty();
}

// The scroll area's content: the image fitted to the width, or a place for the progress bar.
class PreviewImage final : public QWidget {
 public:
  explicit PreviewImage(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Preview of the report image"));
  }

  void setImage(QImage image) {
    image_ = std::move(image);
    updateGeometry();
    update();
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    if (image_.isNull()) return placeholderHeight;
    return static_cast<int>(std::round(width * double(image_.height()) / image_.width()));
  }
  QSize sizeHint() const override {
    const int width = Style::scaled(ReportShareSheet::sheetWidth) - 40;
    return {width, heightForWidth(width)};
  }

 protected:
  // The progress bar, when there is one, sits in the middle (no layout: that would decide the height).
  void resizeEvent(QResizeEvent*) override {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      child->move((width() - child->width()) / 2, (height() - child->height()) / 2);
    }
  }
  void paintEvent(QPaintEvent*) override {
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width(), heightForWidth(width())), image_);
  }

 private:
  QImage image_;
};

// The rounded, faintly filled box behind the preview.
class PreviewBox final : public QWidget {
 public:
  explicit PreviewBox(QWidget* parent) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Style::quaternaryText(palette());
    fill.setAlphaF(fill.alphaF() * 0.5f);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, 8, 8);
    painter.fillPath(path, fill);
    painter.setPen(QPen(Style::tertiaryText(palette()), 1));
    painter.drawPath(path);
  }
};

}  // namespace

ReportShareSheet::ReportShareSheet(ReportShareModel* model, QWidget* parent) : QDialog(parent), model_(model) {
  model_->setParent(this);
  setWindowModality(Qt::WindowModal);
  setWindowTitle(QStringLiteral("Share Report"));
  setFixedWidth(Style::scaled(sheetWidth));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 20);
  layout->setSpacing(14);

  auto* header = new QVBoxLayout;
  header->setSpacing(2);
  auto* title = new TextView(QStringLiteral("Share Report"), Style::TextStyle::title2, this);
  title->setWeight(QFont::Bold);
  auto* subtitle = new TextView(
      QStringLiteral("The image below is exactly what Copy Image puts on the clipboard. Nothing is uploaded."),
      Style::TextStyle::callout, this);
  subtitle->setTone(TextTone::secondary());
  subtitle->setWrapping(true);
  header->addWidget(title);
  header->addWidget(subtitle);
  layout->addLayout(header);

  auto* box = new PreviewBox(this);
  box->setFixedHeight(previewHeight);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(1, 1, 1, 1);
  auto* scroll = new QScrollArea(box);
  scroll->setFrameShape(QFrame::NoFrame);
  // Scrolls with the keys after a click; Tab goes to the controls, not to a nameless stop.
  scroll->setFocusPolicy(Qt::ClickFocus);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll->viewport()->setAutoFillBackground(false);
  // The image's own height, or the placeholder's, from the top of the box.
  auto* content = new QWidget(scroll);
  auto* contentLayout = new QVBoxLayout(content);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  auto* preview = new PreviewImage(content);
  contentLayout->addWidget(preview);
  contentLayout->addStretch(1);
  progress_ = new QProgressBar(preview);
  progress_->setRange(0, 0);
  progress_->setTextVisible(false);
  progress_->setFixedSize(120, 6);
  scroll->setWidget(content);
  boxLayout->addWidget(scroll);
  preview_ = preview;
  layout->addWidget(box);

  checkbox_ = new QCheckBox(QStringLiteral("Include app names and icons"), this);
  checkbox_->setToolTip(QStringLiteral(
      "Off each time you open this. Adds the Memory and CPU app lists, with names and icons, to the image."));
  checkbox_->setVisible(holdsAppUsage(model_->request().report.apps));
  layout->addWidget(checkbox_);

  auto* buttons = new QHBoxLayout;
  error_ = new TextView(QStringLiteral("The image couldn't be created."), Style::TextStyle::callout, this);
  error_->setSymbol(QStringLiteral("exclamationmark.triangle"));
  error_->setTone(TextTone::of(Style::NamedColor::orange));
  buttons->addWidget(error_);
  buttons->addStretch(1);
  // Copy Image is the default: Return copies wherever the focus is, but on Close, which Return presses.
  close_ = new QPushButton(QStringLiteral("Close"), this);
  close_->setAutoDefault(false);
  copy_ = new DefaultButton(QStringLiteral("Copy Image"), this);
  buttons->addWidget(close_);
  buttons->addWidget(copy_);
  layout->addLayout(buttons);

  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  connect(copy_, &QPushButton::clicked, this, &ReportShareSheet::copy);
  connect(checkbox_, &QCheckBox::toggled, model_, &ReportShareModel::setIncludeAppNames);
  // The rendering follows the checkbox, as a task keyed by it.
  connect(model_, &ReportShareModel::includeAppNamesChanged, this, &ReportShareSheet::renderAfterPaint);
  connect(model_, &ReportShareModel::phaseChanged, this, &ReportShareSheet::update);
  connect(model_, &ReportShareModel::copiedChanged, this, &ReportShareSheet::update);
  connect(this, &QDialog::finished, this, [this] {
    model_->scheduler().cancel(pendingRender_);
    model_->cancel();
  });
  // The sheet itself holds the keyboard while the image is drawn, so Return presses neither Close nor a
  // disabled Copy Image; once it is ready the focus moves on to Copy Image.
  setFocus(Qt::OtherFocusReason);
  update();
}

ReportShareSheet::~ReportShareSheet() { model_->cancel(); }

void ReportShareSheet::renderAfterPaint() {
  model_->scheduler().cancel(pendingRender_);
  pendingRender_ = 0;
  renderAfterPaint_ = true;
  QWidget::update();
}

void ReportShareSheet::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (!renderAfterPaint_ || !isVisible()) return;
  renderAfterPaint_ = false;
  // Due at once, so it runs after this paint has reached the screen.
  pendingRender_ = model_->scheduler().schedule(0, this, [this] {
    pendingRender_ = 0;
    model_->render();
  });
}

void ReportShareSheet::update() {
  const ReportShareModel::Phase& phase = model_->phase();
  const auto* ready = std::get_if<ReportShareModel::Ready>(&phase);
  progress_->setVisible(std::holds_alternative<ReportShareModel::Rendering>(phase));
  // Decoded once a phase, never while painting.
  static_cast<PreviewImage*>(preview_)->setImage(ready ? QImage::fromData(ready->output.png, "PNG") : QImage());
  preview_->setAccessibleDescription(ready ? spokenSentences(ready->content.textLines()) : QString());
  error_->setVisible(std::holds_alternative<ReportShareModel::Failed>(phase));
  checkbox_->setChecked(model_->includeAppNames());
  const bool copied = model_->copied();
  copy_->setText(copied ? QStringLiteral("Copied") : QStringLiteral("Copy Image"));
  copy_->setIcon(buttonSymbol(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                              copy_->palette().color(QPalette::ButtonText)));
  copy_->setEnabled(model_->readyImage().has_value());
  // The first image drawn: Copy Image takes the keyboard, unless the user has moved it meanwhile.
  if (copy_->isEnabled() && focusWidget() == this) copy_->setFocus(Qt::OtherFocusReason);
}

void ReportShareSheet::copy() {
  const std::optional<ReportShareImageOutput> image = model_->readyImage();
  if (!image) return;
  const bool written = model_->writeImage(image->png);
  model_->setCopied(written);
  if (!written) return;
  const QString text = QStringLiteral("Image copied");
  setAccessibleDescription(text);
  QAccessibleEvent alert(this, QAccessible::Alert);
  QAccessible::updateAccessibility(&alert);
  emit announced(text);
  model_->resetCopiedAfter(copiedSeconds);
}

}  // namespace tw
