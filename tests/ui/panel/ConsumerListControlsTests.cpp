/*
 * Checks the controls around the list of memory consumers and its help texts. Clicks and key
 * events go straight to widgets that are never shown, and the signals they emit are gathered in a
 * list, which proves both what was sent and how often. The help is compared as a list of texts
 * built from a snapshot, two counts of hidden entries and a locale, so a text that comes or goes
 * shifts the indices after it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "ui/kit/Glyphs.h"
#include "ui/panel/ConsumerColumnHeaders.h"
#include "ui/panel/ConsumerSearchField.h"
#include "ui/panel/MemoryConsumersHelp.h"

namespace tw {
namespace {

using Sort = MemoryUsageSnapshot::Sort;

TEST(ConsumerColumnHeadersTest, OnlyTheSelectedColumnIsMarkedAndAClickOnItKeepsTheSort) {
  ConsumerColumnHeaders headers(52, 112, nullptr);
  std::vector<Sort> changes;
  QObject::connect(&headers, &ConsumerColumnHeaders::sortChanged, [&changes](Sort sort) { changes.push_back(sort); });
  SortHeader* cpu = headers.header(Sort::cpu);
  SortHeader* ram = headers.header(Sort::ram);
  // RAM is the starting column, so the first click has to be on CPU to cause a change.
  EXPECT_EQ(headers.sort(), Sort::ram);
  EXPECT_TRUE(ram->selected());
  EXPECT_FALSE(cpu->selected());

  cpu->click();
  EXPECT_EQ(headers.sort(), Sort::cpu);
  EXPECT_TRUE(cpu->selected());
  EXPECT_FALSE(ram->selected());
  ASSERT_EQ(changes, std::vector<Sort>{Sort::cpu});

  cpu->click();  // the selected column again
  EXPECT_EQ(headers.sort(), Sort::cpu);
  EXPECT_TRUE(cpu->selected());
  EXPECT_EQ(changes.size(), 1u);

  EXPECT_EQ(cpu->width(), 52);
  EXPECT_EQ(ram->width(), 112);
  EXPECT_EQ(cpu->text(), "CPU");
  EXPECT_EQ(ram->text(), "RAM");
  EXPECT_EQ(cpu->toolTip(), "Sort by CPU use now (100% is one core)");
  EXPECT_EQ(ram->toolTip(), "Sort by RAM footprint");
  EXPECT_EQ(cpu->accessibleName(), "Sort by CPU");
  EXPECT_EQ(ram->accessibleName(), "Sort by RAM");
}

TEST(ConsumerSearchFieldTest, TheClearButtonShowsForAnyTextAndEscapeEmptiesTheField) {
  ConsumerSearchField search;
  QStringList texts;
  QObject::connect(&search, &ConsumerSearchField::textChanged, [&texts](const QString& text) { texts.append(text); });
  EXPECT_EQ(search.accessibleName(), "Filter apps by name");
  EXPECT_EQ(search.field()->placeholderText(), "Filter by name");
  EXPECT_EQ(search.clearButton()->accessibleName(), "Clear filter");
  // isVisibleTo asks whether the button would show if the search field were shown. isVisible would
  // be false throughout, because the field isn't on screen.
  EXPECT_FALSE(search.clearButton()->isVisibleTo(&search));

  // Blanks count as text: they aren't trimmed away, so there is something to clear.
  search.setText(QStringLiteral("   "));
  EXPECT_TRUE(search.clearButton()->isVisibleTo(&search));
  search.clearButton()->click();
  EXPECT_EQ(search.text(), "");
  EXPECT_FALSE(search.clearButton()->isVisibleTo(&search));

  search.setText(QStringLiteral("code"));
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent runs the handler before it returns and needs no focus, so the text and the accepted
  // flag can be read straight away.
  QCoreApplication::sendEvent(search.field(), &escape);
  EXPECT_EQ(search.text(), "");
  EXPECT_TRUE(escape.isAccepted());
  // The field was emptied twice, once by the button and once by Escape, and both are reported as
  // an empty string.
  EXPECT_EQ(texts, (QStringList{"   ", "", "code", ""}));
  // In the empty field Escape goes on to the panel, which closes.
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(search.field(), &again);
  // A key event starts out accepted, so this shows that the empty field ignored it on purpose.
  EXPECT_FALSE(again.isAccepted());
}

MemoryUsageSnapshot snapshotWithBackground() {
  MemoryUsageSnapshot snapshot;
  MemoryUsageSnapshot::Group app;
  app.app = AppIdentity{QStringLiteral("org.example.Editor.desktop"), QStringLiteral("Editor")};
  app.footprint = 1ull << 30;
  app.processes = 3;
  MemoryUsageSnapshot::Group tool;
  tool.app = AppIdentity{QStringLiteral("process:00ff"), QStringLiteral("helper")};
  // This kind is what brings the text about background process rows into the help; the app group
  // above keeps its default kind.
  tool.kind = MemoryUsageSnapshot::Kind::background;
  tool.footprint = 1ull << 20;
  tool.processes = 2;
  snapshot.groups = {app, tool};
  // The counts add up: 3 processes in the app, 2 in the background tool and 2 unattributed make 7.
  snapshot.processCount = 7;
  snapshot.unattributed = 2;
  snapshot.inventoryComplete = true;
  return snapshot;
}

TEST(MemoryConsumersHelpTest, WithoutASnapshotOnlyTheStandingTextsShow) {
  const QStringList texts = MemoryConsumersHelp::texts(std::nullopt, 0, 0, QLocale());
  ASSERT_EQ(texts.size(), 7);
  EXPECT_EQ(texts[0], "About these readings");
  EXPECT_TRUE(texts[1].startsWith("Measured footprints, ranked, as in System Monitor's Memory column."));
  EXPECT_TRUE(texts[2].startsWith("Each bar compares"));
  EXPECT_TRUE(texts[3].contains("The CPU figure at the top of the panel is the whole computer."));
  EXPECT_TRUE(
      texts[4].contains("System marks components of the system itself, verified by where their program file "
                        "is installed."));
  EXPECT_TRUE(texts[5].startsWith("Footprints are each process's own accounting"));
  EXPECT_TRUE(texts[6].startsWith("If memory pressure stays elevated"));
}

TEST(MemoryConsumersHelpTest, ConditionalTextsFollowTheSnapshotAndTheHiddenCounts) {
  const MemoryUsageSnapshot snapshot = snapshotWithBackground();
  const QStringList texts = MemoryConsumersHelp::texts(snapshot, 2, 1, QLocale());
  // Four texts join the seven standing ones: background, coverage, idle and unavailable. The
  // background text takes index 5, so the coverage lands at 7 here and at 6 in the second call,
  // which has no background group.
  ASSERT_EQ(texts.size(), 11);
  EXPECT_TRUE(texts[5].startsWith("Background process rows are measured processes with no app owner."));
  EXPECT_EQ(texts[7], "Coverage: " + snapshot.footnote());
  EXPECT_EQ(texts[8],
            "2 idle entries (0% CPU, 0.0 GB) are hidden from this list. Settings › Include Idle Entries "
            "lists them.");
  EXPECT_EQ(texts[9],
            "1 entry has no readable footprint (unknown, not zero) and is hidden from this list. They're "
            "still counted in the coverage above. Settings › Include Unavailable Entries lists them.");

  // The counts now give one idle entry and three unavailable ones, so singular and plural change
  // places between the two texts. The German locale turns 0.0 into 0,0 and leaves the words
  // English.
  const QStringList singular = MemoryConsumersHelp::texts(MemoryUsageSnapshot{}, 1, 3, QLocale(QLocale::German));
  ASSERT_EQ(singular.size(), 10);  // no background text for a snapshot without background groups
  EXPECT_EQ(singular[6].left(10), "Coverage: ");
  EXPECT_EQ(singular[7],
            "1 idle entry (0% CPU, 0,0 GB) is hidden from this list. Settings › Include Idle Entries "
            "lists them.");
  EXPECT_EQ(singular[8],
            "3 entries have no readable footprint (unknown, not zero) and are hidden from this list. "
            "They're still counted in the coverage above. Settings › Include Unavailable Entries lists "
            "them.");
}

}  // namespace
}  // namespace tw
