/*
 * Drives the list of attention notices with hand-made CPU and memory notices and reads back what
 * its widgets show. The tests pass notices to setNotices, find a notice's line by its spoken
 * sentence, then inspect or click the buttons in it. Handlers are set before the notices, since
 * the Review button is expected only where a review handler exists. Further tests cover icon
 * loading, escaping of names, the two-line cut of long sentences and the help popover.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "platform/fake/FakePlatform.h"
#include "processes/AttentionNotice.h"
#include "support/TempFolder.h"
#include "ui/kit/AppIconCache.h"
#include "ui/kit/Glyphs.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/Popover.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/AttentionNoticesView.h"

namespace tw {
namespace {

constexpr std::uint64_t GB = 1ull << 30;

// The sentences expected below come from these values: 1.4 cores reads as 140% CPU and 1500
// seconds as 25 min. Changing either breaks the literal texts in the tests.
AttentionNotice cpuNotice() {
  AttentionNotice notice;
  notice.kind = AttentionNotice::Kind::cpu;
  notice.process = {4242, 1'700'000'000'000'000};
  notice.app = AppIdentity{QStringLiteral("org.example.Encoder.desktop"), QStringLiteral("Encoder")};
  notice.name = QStringLiteral("encoder");
  notice.duration = 1500;
  notice.cores = 1.4;
  notice.id = QStringLiteral("cpu-4242");
  return notice;
}

// Here 2700 seconds reads as 45 min, and oneOfSeveral goes with the wording "One indexer
// process's" instead of the bare name. The app's id is not a desktop entry, which the icon test
// relies on.
AttentionNotice memoryNotice() {
  AttentionNotice notice;
  notice.kind = AttentionNotice::Kind::memory;
  notice.process = {777, 1'700'000'100'000'000};
  notice.app = AppIdentity{QStringLiteral("process:0123abcd"), QStringLiteral("indexer")};
  notice.name = QStringLiteral("indexer");
  notice.oneOfSeveral = true;
  notice.duration = 2700;
  notice.fromBytes = 2 * GB;
  notice.toBytes = 5 * GB;
  notice.id = QStringLiteral("memory-777");
  return notice;
}

QList<QPushButton*> visibleButtons(const QWidget& line) {
  QList<QPushButton*> shown;
  for (QPushButton* button : line.findChildren<QPushButton*>()) {
    // isVisibleTo asks whether the button would show if the line did. Most tests never show the
    // view, so isVisible() would be false for all buttons there.
    if (button->isVisibleTo(&line)) shown.append(button);
  }
  return shown;
}

// Matches the whole accessible name, so a line is found only by the sentence it currently speaks;
// a notice whose duration changed must be looked up by its new sentence. Returns null when no line
// matches.
QWidget* lineOf(const AttentionNoticesView& view, const QString& spoken) {
  for (QWidget* widget : view.findChildren<QWidget*>()) {
    if (widget->accessibleName() == spoken) return widget;
  }
  return nullptr;
}

TEST(AttentionNoticesViewTest, EachKindHasItsSymbolSentenceAndTooltips) {
  struct Case {
    AttentionNotice notice;
    QString symbol;
    QString spoken;
    QString review;
  };
  const std::vector<Case> cases{
      {cpuNotice(), "cpu", "Needs attention: \u2068encoder\u2069 has used about 140% CPU for 25 min.",
       "Open \u2068encoder\u2069's details in What's Using RAM and CPU?, with this warning. All Programs then lists "
       "everything, sorted by CPU."},
      {memoryNotice(), "memorychip",
       "Needs attention: One \u2068indexer\u2069 process's measured footprint grew from 2.0 GB to 5.0 GB over 45 min.",
       "Open \u2068indexer\u2069's details in What's Using RAM and CPU?, with this warning. All Programs then lists "
       "everything, sorted by RAM."},
  };
  AttentionNoticesView view(nullptr);
  std::vector<AttentionNotice> reviewed;
  view.setOnReview([&reviewed](const AttentionNotice& notice) { reviewed.push_back(notice); });
  view.setNotices({cases[0].notice, cases[1].notice});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice.id.toStdString());
    EXPECT_EQ(AttentionNoticesView::kindSymbol(c.notice.kind), c.symbol);
    EXPECT_EQ(AttentionNoticesView::spokenLine(c.notice), c.spoken);
    EXPECT_EQ(AttentionNoticesView::reviewToolTip(c.notice), c.review);
    QWidget* line = lineOf(view, c.spoken);
    ASSERT_NE(line, nullptr);
    ASSERT_NE(line->findChild<SymbolView*>(), nullptr);
    EXPECT_EQ(line->findChild<SymbolView*>()->symbol(), c.symbol);
    const auto buttons = visibleButtons(*line);
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), "Review…");
    EXPECT_EQ(buttons[0]->toolTip(), plainToolTip(c.review));
    EXPECT_EQ(buttons[1]->text(), "Expected for now");
    EXPECT_EQ(buttons[1]->toolTip(), plainToolTip("Hide this notice until this episode ends, for 4 h at most."));
    buttons[0]->click();
  }
  // Each line's button was clicked once, in order, so the handler must have received that line's
  // own notice, not merely the latest one.
  ASSERT_EQ(reviewed.size(), 2u);
  EXPECT_EQ(reviewed[0], cases[0].notice);
  EXPECT_EQ(reviewed[1], cases[1].notice);
}

TEST(AttentionNoticesViewTest, WithoutAReviewActionOnlyExpectedForNowIsOffered) {
  AttentionNoticesView view(nullptr);
  std::vector<QString> expected;
  view.setOnExpected([&expected](const AttentionNotice& notice) { expected.push_back(notice.id); });
  view.setNotices({cpuNotice()});
  // The sentence is built from a fresh cpuNotice(), which works because the helper returns the
  // same values on every call.
  QWidget* line = lineOf(view, AttentionNoticesView::spokenLine(cpuNotice()));
  ASSERT_NE(line, nullptr);
  const auto buttons = visibleButtons(*line);
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons[0]->text(), "Expected for now");
  buttons[0]->click();
  EXPECT_EQ(expected, std::vector<QString>{"cpu-4242"});
}

TEST(AttentionNoticesViewTest, LinesFollowTheNoticesByID) {
  AttentionNoticesView view(nullptr);
  view.setNotices({cpuNotice(), memoryNotice()});
  // The pointer is taken before the update, so the later comparison shows that the same widget was
  // kept and given the new sentence, not replaced by a similar one.
  QWidget* memoryLine = lineOf(view, AttentionNoticesView::spokenLine(memoryNotice()));
  AttentionNotice longer = memoryNotice();
  longer.duration = 3600;
  view.setNotices({longer});
  // The same episode keeps its line; the CPU notice's line is gone.
  EXPECT_EQ(lineOf(view, AttentionNoticesView::spokenLine(longer)), memoryLine);
  EXPECT_EQ(lineOf(view, AttentionNoticesView::spokenLine(cpuNotice())), nullptr);
}

TEST(AttentionNoticesViewTest, OnlyProgramsWithAnIconKeyAskTheCache) {
  // Declaration order matters: the cache uses the platform, the context points to the cache and
  // the view to the context, so each must outlive the ones declared after it.
  test::TempFolder data;
  FakePlatform platform{data.path(), Date{1'700'000'000}, 100};
  AppIconCache cache(platform.appIcons(), platform.processes(), nullptr);
  ViewContext context;
  context.setAppIconCache(&cache);
  AttentionNoticesView view(&context);
  // A background executable's notice takes the generic icon and starts no load.
  view.setNotices({memoryNotice()});
  EXPECT_TRUE(platform.fakeAppIcons().applicationQuestions.isEmpty());
  EXPECT_TRUE(cache.icons().isEmpty());
  view.setNotices({memoryNotice(), cpuNotice()});
  // The list holds exactly one entry although the memory notice was set twice: its id,
  // "process:0123abcd", is never asked about.
  EXPECT_EQ(platform.fakeAppIcons().applicationQuestions, QStringList{"org.example.Encoder.desktop"});
}

TEST(AttentionNoticesViewTest, NamesFromOtherProgramsStayPlainText) {
  AttentionNotice notice = cpuNotice();
  notice.name = QStringLiteral("<img src=\"/etc/hostname\"><b>x</b>");
  AttentionNoticesView view(nullptr);
  // An empty handler is enough to bring up the Review button, which then comes first and whose
  // tooltip contains the name.
  view.setOnReview([](const AttentionNotice&) {});
  view.setNotices({notice});
  QWidget* line = lineOf(view, AttentionNoticesView::spokenLine(notice));
  ASSERT_NE(line, nullptr);
  const auto buttons = visibleButtons(*line);
  ASSERT_FALSE(buttons.empty());
  EXPECT_FALSE(buttons[0]->toolTip().contains(u"<img"));
  // Qt tooltips render text that looks like HTML, so the name has to arrive escaped there. The
  // TextView below is compared with the unescaped sentence instead.
  EXPECT_TRUE(buttons[0]->toolTip().contains(u"&lt;img src=&quot;/etc/hostname&quot;&gt;&lt;b&gt;x&lt;/b&gt;"));
  bool sentenceShown = false;
  for (const TextView* text : line->findChildren<TextView*>()) {
    sentenceShown |= text->text() == notice.sentence();
  }
  EXPECT_TRUE(sentenceShown);
}

TEST(AttentionNoticesViewTest, ALongSentenceIsCutAfterTwoLines) {
  TextView text(QString(), Style::TextStyle::callout);
  text.setWrapping(true);
  text.setMaximumLines(2);
  text.setText(
      QStringLiteral("A sentence that says rather more than two short lines can hold, so the second "
                     "line ends in an ellipsis instead of running on."));
  const QStringList lines = text.linesAt(140);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[1].endsWith(u'…'));
  // The same view is reused, so this also shows that neither the earlier lines nor the ellipsis
  // outlive a change of text.
  text.setText(QStringLiteral("Short."));
  EXPECT_EQ(text.linesAt(140), QStringList{"Short."});
  // Two lines' worth grows to two lines rather than cutting early.
  text.setText(QStringLiteral("encoder has used about 140% CPU for 25 min."));
  const QStringList two = text.linesAt(160);
  EXPECT_EQ(two.size(), 2);
  EXPECT_FALSE(two.join(u' ').contains(u'…'));
}

TEST(AttentionNoticesViewTest, TheHelpOpensAndClosesOnAlternatePresses) {
  AttentionNoticesView view(nullptr);
  view.setNotices({cpuNotice()});
  view.show();
  EXPECT_FALSE(view.showsHelp());
  view.helpButton()->click();
  EXPECT_TRUE(view.showsHelp());
  EXPECT_TRUE(view.helpPopover()->isVisible());
  EXPECT_EQ(view.helpButton()->toolTip(), "When these notices appear");
  QStringList texts;
  for (const TextView* text : view.helpPopover()->findChildren<TextView*>()) texts.append(text->text());
  // One title and four paragraphs; a paragraph added to helpParagraphs() has to raise this count.
  ASSERT_EQ(texts.size(), 5);
  EXPECT_EQ(texts[0], "Needs attention");
  EXPECT_EQ(texts.mid(1), AttentionNotice::helpParagraphs());
  view.helpButton()->click();
  EXPECT_FALSE(view.showsHelp());
  EXPECT_FALSE(view.helpPopover()->isVisible());
  // Closing the popover any other way clears the flag too.
  view.helpButton()->click();
  // Hidden directly, without the button, so the flag must follow the popover itself; otherwise the
  // next press would try to close help that is already gone.
  view.helpPopover()->hide();
  EXPECT_FALSE(view.showsHelp());
}

TEST(AttentionNoticesViewTest, TheHelpCanBeOpenOnFirstDisplay) {
  AttentionNoticesView view(nullptr);
  view.setHelpInitiallyShown(true);
  view.setNotices({memoryNotice()});
  // Neither the setting nor the arrival of notices opens the help; it waits until the view is
  // shown.
  EXPECT_FALSE(view.showsHelp());
  view.show();
  EXPECT_TRUE(view.showsHelp());
  EXPECT_TRUE(view.helpPopover()->isVisible());
}

}  // namespace
}  // namespace tw
