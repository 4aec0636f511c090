/*
 * Covers how a GlassControl picks its look from the ViewContext, how its title feeds the
 * accessible name and the size hint, and how both looks render. Either flat surfaces or reduced
 * transparency is enough for the bordered look; with neither, or with no context at all, the look
 * is glass.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHBoxLayout>

#include "RenderHarness.h"
#include "ui/kit/GlassControl.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

TEST(GlassControlTest, FlatSurfacesOrReducedTransparencyGiveTheBorderedLook) {
  struct Case {
    const char* name;
    bool flat;
    bool reduceTransparency;
    GlassControl::Look expected;
  };
  const Case cases[] = {
      {"default", false, false, GlassControl::Look::glass},
      {"flat surfaces", true, false, GlassControl::Look::bordered},
      {"reduced transparency", false, true, GlassControl::Look::bordered},
      {"both", true, true, GlassControl::Look::bordered},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewContext context;
    GlassControl control(QStringLiteral("All Programs"), QStringLiteral("chevron.left"), &context);
    // The settings change after the control is built, so the case passes only if look() follows
    // the context's current state and not the one at construction.
    context.setFlatSurfaces(c.flat);
    context.setReduceTransparency(c.reduceTransparency);
    EXPECT_EQ(control.look(), c.expected);
  }
  // A null context is allowed and gives the default look.
  GlassControl without(QStringLiteral("Reset to Automatic"), QString(), nullptr);
  EXPECT_EQ(without.look(), GlassControl::Look::glass);
}

TEST(GlassControlTest, TheTitleIsTheAccessibleNameAndFitsTheHint) {
  ViewContext context;
  GlassControl control(QStringLiteral("Find in System Monitor"), QStringLiteral("magnifyingglass"), &context);
  EXPECT_EQ(control.accessibleName(), QStringLiteral("Find in System Monitor"));
  const int withSymbol = control.sizeHint().width();
  GlassControl plain(QStringLiteral("Find in System Monitor"), QString(), &context);
  // Same title with and without a symbol: the symbol must add width of its own.
  EXPECT_GT(withSymbol, plain.sizeHint().width());
  // The hint must be strictly wider than the bare text, which leaves some room around the title.
  EXPECT_GT(plain.sizeHint().width(), QFontMetrics(plain.font()).horizontalAdvance(plain.text()));
}

TEST(GlassControlRenderTest, BothLooks) {
  ASSERT_TRUE(test::fontsResolve());
  for (bool flat : {false, true}) {
    ViewContext context;
    context.setFlatSurfaces(flat);
    // Declared after the context, so the row and the controls it owns are destroyed first.
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->addWidget(new GlassControl(QStringLiteral("All Programs"), QStringLiteral("chevron.left"), &context));
    layout->addWidget(
        new GlassControl(QStringLiteral("Find in System Monitor"), QStringLiteral("magnifyingglass"), &context));
    layout->addWidget(new GlassControl(QStringLiteral("Reset to Automatic"), QString(), &context));
    row.resize(row.sizeHint());
    test::renderAll(row, QStringLiteral("kit"),
                    flat ? QStringLiteral("glass-control-bordered") : QStringLiteral("glass-control-glass"));
  }
}

}  // namespace
}  // namespace tw
