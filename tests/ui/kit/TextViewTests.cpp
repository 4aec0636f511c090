#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <vector>

#include "ui/kit/PlainToolTip.h"
#include "ui/kit/TextView.h"

namespace tw {
namespace {

// The glyph before the text takes room from every line: it widens the one-line size and makes the
// text wrap sooner.
TEST(TextViewTest, ALeadingSymbolTakesRoomFromTheText) {
  const QString text = QStringLiteral("Above 90% for over 2 minutes.");
  TextView plain(text, Style::TextStyle::caption);
  TextView marked(text, Style::TextStyle::caption);
  marked.setSymbol(QStringLiteral("exclamationmark.triangle.fill"));
  EXPECT_GT(marked.sizeHint().width(), plain.sizeHint().width());
  EXPECT_EQ(marked.sizeHint().height(), plain.sizeHint().height());

  const int width = plain.sizeHint().width() + 1;
  for (TextView* view : {&plain, &marked}) view->setWrapping(true);
  EXPECT_EQ(plain.linesAt(width), QStringList{text});
  EXPECT_EQ(marked.linesAt(width).size(), 2);
  EXPECT_GT(marked.heightForWidth(width), plain.heightForWidth(width));
}

// A view lays its text out once for each width it is asked about; whatever changes the layout
// lays it out again, as a new view with the same settings would.
TEST(TextViewTest, EveryChangeOfTheLayoutsInputsLaysTheTextOutAgain) {
  struct Case {
    const char* what;
    std::function<void(TextView&)> change;
  };
  const std::vector<Case> cases = {
      {"text",
       [](TextView& v) { v.setText(QStringLiteral("Working hard for 3 min: about 6 of 8 cores busy, on battery.")); }},
      {"font", [](TextView& v) { v.setFont(Style::font(Style::TextStyle::title, v)); }},
      {"weight", [](TextView& v) { v.setWeight(QFont::Bold); }},
      {"wrapping", [](TextView& v) { v.setWrapping(false); }},
      {"line limit", [](TextView& v) { v.setMaximumLines(1); }},
      {"symbol", [](TextView& v) { v.setSymbol(QStringLiteral("exclamationmark.triangle.fill")); }},
  };
  const QString text = QStringLiteral("Working hard for 2 min: about 5 of 8 cores busy.");
  const auto wrapped = [&text] {
    auto view = std::make_unique<TextView>(text, Style::TextStyle::caption);
    view->setWrapping(true);
    return view;
  };
  const int width = 120;
  for (const Case& c : cases) {
    const auto used = wrapped();
    const QStringList lines = used->linesAt(width);
    const QSize natural = used->sizeHint();
    c.change(*used);
    const auto fresh = wrapped();
    c.change(*fresh);
    EXPECT_EQ(used->linesAt(width), fresh->linesAt(width)) << c.what;
    EXPECT_EQ(used->sizeHint(), fresh->sizeHint()) << c.what;
    EXPECT_TRUE(used->linesAt(width) != lines || used->sizeHint() != natural) << c.what << ": must change the layout";
  }
}

struct ElisionCase {
  const char* name;
  QString text;
  // How much narrower than the text the view is: none, or the text without its last character.
  bool oneCharacterShort;
  QString expectedStart;
};

// On one line a text that does not fit ends in "…" within the view's width, and shows in full as
// its tooltip; one that fits is left whole, with no tooltip.
TEST(TextViewTest, AOneLineTextTooWideEndsInAnEllipsisAndShowsInFullAsItsTooltip) {
  const QString hebrew = QStringLiteral("\u05DE\u05D7\u05E9\u05D1 \u05E0\u05D9\u05D9\u05D3");
  const ElisionCase cases[] = {
      {"fits", QStringLiteral("Up 4 h 12 min"), false, QStringLiteral("Up 4 h 12 min")},
      {"one character too long", QStringLiteral("Up 4 h 12 min · Example Chip"), true, QStringLiteral("Up 4 h")},
      {"a right-to-left name inside a left-to-right line", QStringLiteral("Up 3 days · ") + hebrew + u' ' + hebrew,
       true, QStringLiteral("Up 3 days · ")},
  };
  for (const ElisionCase& c : cases) {
    TextView view(c.text, Style::TextStyle::caption);
    const QFontMetricsF metrics(view.font());
    const double width = c.oneCharacterShort ? metrics.horizontalAdvance(c.text.chopped(1)) : view.sizeHint().width();
    view.resize(int(width), view.sizeHint().height());
    view.show();
    const QStringList lines = view.linesAt(view.width());
    ASSERT_EQ(lines.size(), 1) << c.name;
    EXPECT_TRUE(lines.front().startsWith(c.expectedStart)) << c.name << ": " << lines.front().toStdString();
    EXPECT_LE(metrics.horizontalAdvance(lines.front()), view.width()) << c.name;
    if (c.oneCharacterShort) {
      EXPECT_TRUE(lines.front().endsWith(u'…')) << c.name;
      EXPECT_EQ(view.toolTip(), plainToolTip(c.text)) << c.name;
    } else {
      EXPECT_EQ(lines.front(), c.text) << c.name;
      EXPECT_TRUE(view.toolTip().isEmpty()) << c.name;
    }
    // Widened to fit, the text is whole again and its tooltip goes.
    view.resize(view.sizeHint());
    EXPECT_EQ(view.linesAt(view.width()).front(), c.text) << c.name;
    EXPECT_TRUE(view.toolTip().isEmpty()) << c.name;
  }
}

// Cut in the middle, a name keeps its start and its end, within the width it is given.
TEST(TextViewTest, MiddleElisionKeepsBothEnds) {
  const QString term = QStringLiteral("com.example.VeryLongHelperProcessNameThatGoesOnAndOn");
  const QString note =
      QStringLiteral("Copied “") + term + QStringLiteral("”. In System Monitor, press Ctrl+F, then Ctrl+V.");
  struct Case {
    const char* name;
    QString text;
    int width;
    QString start;
    QString end;
  };
  const Case cases[] = {
      {"note, narrow", note, 200, QStringLiteral("Copied “"), QStringLiteral("then Ctrl+V.")},
      {"note, wide", note, 320, QStringLiteral("Copied “com"), QStringLiteral("press Ctrl+F, then Ctrl+V.")},
      {"process name", term, 120, QStringLiteral("com.ex"), QStringLiteral("OnAndOn")},
  };
  for (const Case& c : cases) {
    TextView view(c.text, Style::TextStyle::caption);
    view.setElision(Qt::ElideMiddle);
    view.resize(c.width, view.sizeHint().height());
    view.show();
    const QString line = view.linesAt(c.width).front();
    EXPECT_TRUE(line.startsWith(c.start)) << c.name << ": " << line.toStdString();
    EXPECT_TRUE(line.endsWith(c.end)) << c.name << ": " << line.toStdString();
    EXPECT_TRUE(line.contains(u'…')) << c.name;
    EXPECT_LE(QFontMetricsF(view.font()).horizontalAdvance(line), c.width) << c.name;
    EXPECT_EQ(view.toolTip(), plainToolTip(c.text)) << c.name;
  }
}

// A one-line text asks for its natural width but, in a row narrower than that, takes the room it
// is given (cut) rather than widening the row; a text that fits keeps its width.
TEST(TextViewTest, AOneLineTextNeverWidensItsParent) {
  const QString longText = QStringLiteral("Copied “") + QString(200, u'x') + QStringLiteral("”.");
  struct Case {
    const char* name;
    QString text;
    bool withSymbol;
    int rowWidth;
  };
  const Case cases[] = {
      {"long, narrow row", longText, false, 300},
      {"long with glyph, narrow row", longText, true, 300},
      {"long, wide row", longText, true, 800},
      {"short, narrow row", QStringLiteral("PID 4182"), false, 300},
  };
  for (const Case& c : cases) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new TextView(c.text, Style::TextStyle::caption);
    if (c.withSymbol) view->setSymbol(QStringLiteral("doc.on.clipboard"));
    layout->addWidget(view);
    row.resize(c.rowWidth, 40);
    row.show();
    EXPECT_EQ(row.width(), c.rowWidth) << c.name;
    EXPECT_LE(row.minimumSizeHint().width(), c.rowWidth) << c.name;
    EXPECT_LE(view->width(), c.rowWidth) << c.name;
    const bool cut = view->sizeHint().width() > c.rowWidth;
    if (!cut) {
      EXPECT_GE(view->width(), view->sizeHint().width()) << c.name;
    }
    EXPECT_EQ(view->linesAt(view->width()).front() != c.text, cut) << c.name;
  }
}

// A lead in its own weight: the lines break where the weighted text makes them break, and the lead
// is drawn heavier than the same characters without it.
TEST(TextViewTest, ALeadWeightIsLaidOutAndDrawn) {
  const QString title = QStringLiteral("Swap activity");
  const QString text = title + QStringLiteral(": 2.1 GB. Swap was used on 4 of 30 days, mostly in the evenings.");
  const auto ink = [](TextView& view) {
    view.resize(220, view.heightForWidth(220));
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view.render(&image);
    // Ink in the lead's area (the first line's first 60 px).
    qint64 dark = 0;
    for (int y = 0; y < int(QFontMetricsF(view.font()).lineSpacing()); ++y) {
      for (int x = 0; x < 60; ++x) dark += 255 - qGray(image.pixel(x, y));
    }
    return dark;
  };
  TextView plain(text, Style::TextStyle::callout);
  TextView lead(text, Style::TextStyle::callout);
  for (TextView* view : {&plain, &lead}) view->setWrapping(true);
  lead.setLeadWeight(title.size(), QFont::Bold);
  EXPECT_GT(lead.linesAt(220).size(), 1);
  EXPECT_EQ(lead.linesAt(220).join(' ').simplified(), text);
  EXPECT_GT(ink(lead), ink(plain) * 11 / 10);
  // The lead is measured with its weight: at the plain title's width, the heavier one wraps.
  const int titleWidth = int(std::ceil(QFontMetricsF(plain.font()).horizontalAdvance(title))) + 1;
  TextView plainTitle(title, Style::TextStyle::callout);
  TextView heavyTitle(title, Style::TextStyle::callout);
  for (TextView* view : {&plainTitle, &heavyTitle}) view->setWrapping(true);
  heavyTitle.setLeadWeight(title.size(), QFont::Black);
  EXPECT_EQ(plainTitle.linesAt(titleWidth).size(), 1);
  EXPECT_EQ(heavyTitle.linesAt(titleWidth).size(), 2);
}

}  // namespace
}  // namespace tw
