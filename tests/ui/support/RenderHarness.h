#pragma once

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace tw::test {

// The light and dark palettes tests force (Qt has no colour-scheme setting to switch).
enum class Appearance { light, dark };
QPalette palette(Appearance appearance);
QString name(Appearance appearance);

// Fails unless the style's font resolves to a real font with glyphs: without one Qt draws empty
// boxes, which no pixel count can tell from text.
::testing::AssertionResult fontsResolve();

// The widget drawn offscreen at `scale` device pixels per logical pixel.
QImage grab(QWidget& widget, double scale);

// The build folder's test-artifacts/<area>/<file>, its folder made.
QString artifactPath(const QString& area, const QString& file);
::testing::AssertionResult saveArtifact(const QImage& image, const QString& area, const QString& file);

struct Render {
  Appearance appearance;
  double scale;
  QImage image;
};

// The desktop's font (as qt6ct sets it) at `points`, DejaVu Sans, while it lives; widgets made after it
// take it.
class DesktopFont {
 public:
  explicit DesktopFont(double points);
  ~DesktopFont();
  DesktopFont(const DesktopFont&) = delete;
  DesktopFont& operator=(const DesktopFont&) = delete;

 private:
  QFont original_;
};

// Fails with the words cut short under `root`: a one-line text shown with "…" where `cutsAllowed` (say
// a program's name) does not match it, or a button narrower than it asks to be.
::testing::AssertionResult nothingCut(const QWidget& root, const QStringList& cutsAllowed = {});

// The widget at scale 1 and 2, light and dark, each saved as <area>/<name>-<light|dark>@<scale>x.png.
std::vector<Render> renderAll(QWidget& widget, const QString& area, const QString& name);

}  // namespace tw::test
