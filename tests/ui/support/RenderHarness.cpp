/*
 * Draws widgets offscreen for tests and judges how they came out. `renderAll` goes through both
 * palettes and two scales, draws each with `grab` and writes it through `saveArtifact`, which
 * takes its path from `artifactPath`. `fontsResolve` and `nothingCut` are separate checks whose
 * result carries the reason for a failure. The widget's palette and, through `DesktopFont`, the
 * application's font are changed for a while and then put back.
 */
#include "RenderHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QLayout>
#include <QPainter>
#include <QRawFont>
#include <QWidget>

#include "ui/kit/Style.h"
#include "ui/kit/TextView.h"

namespace tw::test {

QPalette palette(Appearance appearance) {
  QPalette palette;
  const bool dark = appearance == Appearance::dark;
  const QColor window = dark ? QColor(30, 31, 35) : QColor(236, 236, 238);
  const QColor text = dark ? QColor(232, 232, 236) : QColor(26, 26, 28);
  const QColor base = dark ? QColor(40, 41, 45) : QColor(255, 255, 255);
  const QColor button = dark ? QColor(52, 53, 58) : QColor(246, 246, 248);
  // The groups get the same colours, so a widget whose window is not active is drawn as in an
  // active one.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Window, window);
    palette.setColor(group, QPalette::WindowText, text);
    palette.setColor(group, QPalette::Base, base);
    palette.setColor(group, QPalette::AlternateBase, window);
    palette.setColor(group, QPalette::Text, text);
    // As a desktop's palette has it: the text at half strength, not the light default on a dark field.
    QColor placeholder = text;
    placeholder.setAlpha(128);
    palette.setColor(group, QPalette::PlaceholderText, placeholder);
    palette.setColor(group, QPalette::Button, button);
    palette.setColor(group, QPalette::ButtonText, text);
    palette.setColor(group, QPalette::Highlight, dark ? QColor(61, 143, 240) : QColor(31, 111, 214));
    palette.setColor(group, QPalette::HighlightedText, Qt::white);
    palette.setColor(group, QPalette::Light, dark ? QColor(70, 71, 76) : Qt::white);
    palette.setColor(group, QPalette::Mid, dark ? QColor(60, 61, 66) : QColor(200, 200, 204));
    palette.setColor(group, QPalette::Dark, dark ? QColor(20, 20, 22) : QColor(160, 160, 164));
    palette.setColor(group, QPalette::Shadow, Qt::black);
  }
  return palette;
}

QString name(Appearance appearance) {
  return appearance == Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

::testing::AssertionResult fontsResolve() {
  const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  const QFont font = Style::systemFont(13, QFont::Normal, device);
  const QFontInfo info(font);
  // QFontInfo tells the font that was matched, not the one asked for, so differing families mean a
  // substitute.
  if (info.family() != font.family())
    return ::testing::AssertionFailure() << "the font \"" << font.family().toStdString() << "\" resolved to \""
                                         << info.family().toStdString() << "\" (install fonts-dejavu-core)";
  const QRawFont raw = QRawFont::fromFont(font);
  for (const QChar c : QStringLiteral("CPU 100%–")) {
    if (!raw.supportsCharacter(c))
      return ::testing::AssertionFailure() << "the font has no glyph for U+" << std::hex << int(c.unicode());
  }
  return ::testing::AssertionSuccess();
}

QImage grab(QWidget& widget, double scale) {
  widget.ensurePolished();
  // A pending layout would otherwise wait for an event, and the children would be drawn at stale
  // positions.
  if (QLayout* layout = widget.layout()) layout->activate();
  if (widget.size().isEmpty()) widget.adjustSize();
  // A widget of 300 by 200 at scale 2 gets 600 by 400 pixels; the device pixel ratio set next
  // keeps the painting in logical units.
  QImage image((QSizeF(widget.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  // A new QImage holds uninitialised pixels, which would show through wherever the widget paints
  // nothing.
  image.fill(Qt::transparent);
  widget.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  return image;
}

// The old font is read in the initialiser, before the new one is set. Objects that overlap must go
// in reverse order, or the last one gone brings back the other's font.
DesktopFont::DesktopFont(double points) : original_(QApplication::font()) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(points);
  QApplication::setFont(font);
}

DesktopFont::~DesktopFont() { QApplication::setFont(original_); }

::testing::AssertionResult nothingCut(const QWidget& root, const QStringList& cutsAllowed) {
  QStringList cut;
  for (const TextView* view : root.findChildren<const TextView*>()) {
    // `isVisibleTo` asks whether the view would show if `root` did, so `root` itself may stay
    // hidden. Views that wrap or have no width are passed over.
    if (!view->isVisibleTo(&root) || view->wraps() || view->width() <= 0 || cutsAllowed.contains(view->text()))
      continue;
    const QString shown = view->linesAt(view->width()).constFirst();
    if (shown != view->text()) cut << QStringLiteral("\"%1\" as \"%2\"").arg(view->text(), shown);
  }
  for (const QAbstractButton* button : root.findChildren<const QAbstractButton*>()) {
    // A button 79 wide that asks for 80 is already reported; equal widths pass.
    if (!button->isVisibleTo(&root) || button->width() >= button->sizeHint().width()) continue;
    cut << QStringLiteral("the button \"%1\" %2 wide of %3")
               .arg(button->text().isEmpty() ? button->accessibleName() : button->text())
               .arg(button->width())
               .arg(button->sizeHint().width());
  }
  if (cut.isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cut: " << cut.join(QStringLiteral("; ")).toStdString();
}

QString artifactPath(const QString& area, const QString& file) {
  const QString folder = QStringLiteral(TW_ARTIFACTS_DIR) + u'/' + area;
  QDir().mkpath(folder);
  return folder + u'/' + file;
}

::testing::AssertionResult saveArtifact(const QImage& image, const QString& area, const QString& file) {
  const QString path = artifactPath(area, file);
  if (image.isNull()) return ::testing::AssertionFailure() << "nothing was drawn for " << path.toStdString();
  if (!image.save(path)) return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
  return ::testing::AssertionSuccess();
}

std::vector<Render> renderAll(QWidget& widget, const QString& area, const QString& name) {
  std::vector<Render> renders;
  const QPalette original = widget.palette();
  for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
    widget.setPalette(palette(appearance));
    for (const double scale : {1.0, 2.0}) {
      QImage image = grab(widget, scale);
      EXPECT_TRUE(
          saveArtifact(image, area, QStringLiteral("%1-%2@%3x.png").arg(name, tw::test::name(appearance)).arg(scale)));
      renders.push_back({appearance, scale, std::move(image)});
    }
  }
  widget.setPalette(original);
  return renders;
}

}  // namespace tw::test
