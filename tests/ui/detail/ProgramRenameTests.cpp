/*
 * Drives a program's detail page against settings kept on a fake platform, and checks what
 * renaming it and choosing its kind of work leave in the stored overrides and on the page. The
 * fixture owns the settings and its tests open a page on them, so a change made on one side is
 * read back from the other. Typed text reaches the store through an explicit commit or when the
 * page is destroyed. The remaining tests call the subtitle and badge functions without a page, or
 * follow the Tab key through the controls.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "platform/fake/FakePlatform.h"
#include "settings/Settings.h"
#include "support/TempFolder.h"
#include "ui/detail/ProgramDetailView.h"
#include "ui/detail/ProgramEditingSection.h"
#include "ui/kit/Disclosure.h"
#include "ui/kit/GlassControl.h"
#include "ui/kit/TextView.h"
#include "ui/kit/ViewContext.h"
#include "ui/panel/ProgramBadgeLabel.h"

namespace tw {
namespace {

using Kind = MemoryUsageSnapshot::Kind;
// The page is opened for this id, the snapshot's group carries it and storedAlias() looks it up,
// so all three must keep sharing one value.
const QString id = QStringLiteral("org.example.Tool");

// The count in processes is set by hand and has to agree with the single member pushed below.
MemoryUsageSnapshot reading(Kind kind = Kind::host) {
  MemoryUsageSnapshot snapshot;
  snapshot.date = Date(1);
  MemoryUsageSnapshot::Group group;
  group.app = AppIdentity{id, QStringLiteral("Tool")};
  group.kind = kind;
  group.processes = 1;
  MemoryUsageSnapshot::Member member;
  member.identity = AppProcessIdentity{10, 5'000'000};
  member.name = QStringLiteral("tool");
  group.members.push_back(member);
  snapshot.groups.push_back(group);
  return snapshot;
}

class ProgramRenameTest : public ::testing::Test {
 protected:
  // The page gets pointers to fixture members. They outlive it because the tests hold the returned
  // page in a local variable.
  std::unique_ptr<ProgramDetailView> open() {
    auto page = std::make_unique<ProgramDetailView>(id, ProgramPageServices{&settings}, std::nullopt, &context);
    page->setSnapshot(reading());
    return page;
  }
  // QLineEdit::setText() does not emit textEdited, which Qt keeps for edits by the user, so the
  // signal is sent by hand to make the text count as typed.
  static void type(ProgramDetailView& page, const QString& text) {
    QLineEdit* field = page.editing()->nameField();
    field->setText(text);
    emit field->textEdited(text);
  }
  // Gives nullopt both when the program has no entry and when its entry has no alias. Tests that
  // need the entry itself gone check that the map is empty.
  std::optional<QString> storedAlias() const {
    const auto found = settings.programOverrides().find(id);
    return found == settings.programOverrides().end() ? std::nullopt : found->second.alias;
  }

  // Declaration order matters: the platform needs the folder's path and the settings need the
  // platform, and destruction runs the other way round.
  test::TempFolder folder;
  FakePlatform platform{folder.path(), Date(1'700'000'000), 1000};
  Settings settings{platform.userDefaults(), platform.notifications()};
  ViewContext context;
};

TEST_F(ProgramRenameTest, CommitAliasStoresWhatWasTypedAsItIsKept) {
  const QString fifty(50, u'x');
  // An empty before starts the case without an alias. The writes are change signals counted over
  // both commits.
  struct Case {
    const char* name;
    std::optional<QString> before;
    QString typed;
    std::optional<QString> stored;
    QString field;
    int writes;
  };
  // Text is trimmed, a line break becomes a space and 40 characters are kept. "  Mine " over
  // "Mine" trims to the stored value, so nothing is written, while " \n " over "Mine" trims to
  // nothing and removes the alias in one write.
  const Case cases[] = {
      {"spaces and a line break", std::nullopt, "  Big\nTool ", "Big Tool", "Big Tool", 1},
      {"fifty characters", std::nullopt, fifty, fifty.left(40), fifty.left(40), 1},
      {"only spaces without an alias", std::nullopt, "   ", std::nullopt, "", 0},
      {"only spaces with an alias", "Mine", " \n ", std::nullopt, "", 1},
      {"the stored alias with spaces", "Mine", "  Mine ", "Mine", "Mine", 0},
      {"another name", "Mine", "Yours", "Yours", "Yours", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one Settings, so an alias left by the previous case has to go first.
    settings.setProgramOverrides({});
    if (c.before) settings.setAlias(id, c.before);
    auto page = open();
    int writes = 0;
    // Connected after the alias is seeded, so that write is not counted. With the page as context
    // the connection ends with it and cannot reach a later case.
    QObject::connect(&settings, &Settings::programOverridesChanged, page.get(), [&] { ++writes; });
    type(*page, c.typed);
    page->editing()->commitAlias();
    page->editing()->commitAlias();  // Return, then leaving the field: one write
    EXPECT_EQ(storedAlias(), c.stored);
    EXPECT_EQ(page->editing()->nameField()->text(), c.field);
    EXPECT_EQ(writes, c.writes);
  }
}

TEST_F(ProgramRenameTest, ANewProgramPastTheCapIsRefusedAndTheFieldShowsIt) {
  ProgramOverrideMap full;
  // The keys run from app.0 to app.199 and leave out the tested id, so storing "Mine" would need a
  // 201st entry.
  for (int i = 0; i < 200; ++i) full[QStringLiteral("app.%1").arg(i)] = ProgramOverride{QStringLiteral("A"), {}, {}};
  settings.setProgramOverrides(full);
  auto page = open();
  type(*page, "Mine");
  page->back();
  EXPECT_EQ(storedAlias(), std::nullopt);
  EXPECT_EQ(page->editing()->nameField()->text(), "");
}

TEST_F(ProgramRenameTest, ANameDeletedWithTheHistoryDoesNotComeBackWhenThePageCloses) {
  settings.setAlias(id, QStringLiteral("Mine"));
  auto page = open();
  EXPECT_EQ(page->editing()->nameField()->text(), "Mine");
  // The label exists only while there is an alias, and the next line dereferences it.
  ASSERT_NE(page->namedByYou(), nullptr);
  EXPECT_EQ(page->namedByYou()->text(), "Named by you · originally Tool");
  EXPECT_EQ(page->name(), "Mine");
  settings.setProgramOverrides({});  // Delete History
  EXPECT_EQ(page->editing()->nameField()->text(), "");
  EXPECT_EQ(page->namedByYou(), nullptr);
  // Destroying a page can store a pending name, as the second half shows, so a field still holding
  // "Mine" as an edit would bring it back here.
  page.reset();
  EXPECT_TRUE(settings.programOverrides().empty());

  // A name typed and not yet committed is stored when the page goes.
  page = open();
  type(*page, "Later");
  page.reset();
  EXPECT_EQ(storedAlias(), QStringLiteral("Later"));
}

TEST_F(ProgramRenameTest, UtilitiesThenResetToAutomatic) {
  auto page = open();
  // isHidden() reads the widget's own hidden state. isVisible() would be false either way, since
  // this page is never shown.
  EXPECT_TRUE(page->editing()->resetButton()->isHidden());
  EXPECT_EQ(page->kindBadgeLabel()->badge(), ProgramBadge::of(WorkflowCategory::none));
  page->selectKind(ProgramBadge::utilities());
  EXPECT_EQ(page->kindBadgeLabel()->badge(), ProgramBadge::utilities());
  EXPECT_FALSE(page->editing()->resetButton()->isHidden());
  EXPECT_EQ(page->kindButton()->accessibleName(), "Kind of work: Utilities");
  page->selectKind(ProgramBadge::of(WorkflowCategory::video));
  // The third field is empty again: choosing a category replaces the utilities choice instead of
  // standing beside it.
  EXPECT_EQ(settings.programOverrides().at(id), (ProgramOverride{std::nullopt, WorkflowCategory::video, std::nullopt}));
  // Selecting this badge takes the chosen category away, and with no alias either the whole entry
  // leaves the map.
  page->selectKind(ProgramBadge::macOS());
  EXPECT_TRUE(settings.programOverrides().empty());
  // A kind and an alias are both set, so the single click on reset has to remove both.
  page->selectKind(ProgramBadge::utilities());
  type(*page, "Mine");
  page->editing()->commitAlias();
  page->editing()->resetButton()->click();
  EXPECT_TRUE(settings.programOverrides().empty());
  EXPECT_EQ(page->kindBadgeLabel()->badge(), ProgramBadge::of(WorkflowCategory::none));
  EXPECT_TRUE(page->editing()->resetButton()->isHidden());
  EXPECT_EQ(page->editing()->nameField()->text(), "");
}

TEST_F(ProgramRenameTest, WithoutSettingsThePageOnlyShows) {
  ProgramDetailView page(id, ProgramPageServices{}, std::nullopt, &context);
  page.setSnapshot(reading());
  EXPECT_EQ(page.editing()->nameField(), nullptr);
  EXPECT_EQ(page.editing()->resetButton(), nullptr);
  EXPECT_EQ(page.kindButton(), nullptr);
  ASSERT_NE(page.kindBadgeLabel(), nullptr);
  EXPECT_FALSE(page.kindBadgeLabel()->editable());
  EXPECT_EQ(page.kindBadgeLabel()->accessibleName(), "Kind of work: Unclassified");
  // With no settings and no name field, going back must still return normally.
  page.back();
}

TEST(ProgramSubtitleTest, TheKindAndTheRecognitionsBadge) {
  const auto group = [](Kind kind, int processes, bool system) {
    MemoryUsageSnapshot::Group g;
    g.app = AppIdentity{QStringLiteral("x"), QStringLiteral("x")};
    g.kind = kind;
    g.processes = processes;
    if (system) g.hint = ProgramHint{std::nullopt, ProgramHint::Location::systemVolume};
    return g;
  };
  const auto recognised = [](std::optional<QString> badge) {
    ProgramClassification c;
    c.automatic = Recognition{WorkflowCategory::development, RecognitionSource::catalogue, std::nullopt, badge, false};
    return c;
  };
  struct Case {
    const char* name;
    MemoryUsageSnapshot::Group group;
    ProgramClassification classification;
    QString expected;
  };
  // The kind and the badge are joined by " · ", even when both say "Simulator". A host app has no
  // kind text, so "Compiler" stands alone. The system volume hint drops the badge "Service" and
  // leaves only the kind.
  const Case cases[] = {
      {"one background process", group(Kind::background, 1, false), {}, "Background process"},
      {"background processes", group(Kind::background, 3, false), recognised("Web engine"),
       "Background processes · Web engine"},
      {"simulator twice", group(Kind::simulatorApp, 1, false), recognised("Simulator"), "Simulator · Simulator"},
      {"runtime", group(Kind::simulatorSystem, 4, false), {}, "Simulator"},
      {"an app without recognition", group(Kind::host, 1, false), {}, ""},
      {"an app without a badge", group(Kind::host, 1, false), recognised(std::nullopt), ""},
      {"a recognised app", group(Kind::host, 1, false), recognised("Compiler"), "Compiler"},
      {"a system component", group(Kind::background, 1, true), recognised("Service"), "Background process"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProgramDetailView::subtitle(c.group, c.classification), c.expected);
  }
}

TEST(ProgramPickerInputsTest, AutomaticAndChosenBadges) {
  ProgramClassification none;
  EXPECT_EQ(ProgramDetailView::automaticBadge(none), ProgramBadge::of(WorkflowCategory::none));
  ProgramClassification utility;
  // The final true outranks the category: everyday work is shown as utilities.
  utility.automatic = Recognition{WorkflowCategory::everyday, RecognitionSource::catalogue, {}, {}, true};
  EXPECT_EQ(ProgramDetailView::automaticBadge(utility), ProgramBadge::utilities());
  ProgramClassification video;
  video.automatic = Recognition{WorkflowCategory::video, RecognitionSource::catalogue, {}, {}, false};
  EXPECT_EQ(ProgramDetailView::automaticBadge(video), ProgramBadge::of(WorkflowCategory::video));
  EXPECT_EQ(ProgramDetailView::chosenBadge(std::nullopt), std::nullopt);
  // An override holding only an alias chooses no kind, so the result is empty rather than the
  // badge for no category.
  EXPECT_EQ(ProgramDetailView::chosenBadge(ProgramOverride{QStringLiteral("A"), {}, {}}), std::nullopt);
  EXPECT_EQ(ProgramDetailView::chosenBadge(ProgramOverride{{}, WorkflowCategory::gaming, true}),
            ProgramBadge::utilities());
  EXPECT_EQ(ProgramDetailView::chosenBadge(ProgramOverride{{}, WorkflowCategory::gaming, false}),
            ProgramBadge::of(WorkflowCategory::gaming));
}

// Tab goes down the page: the kind badge under the name, then the name field and the disclosure
// below them, then the processes.
TEST_F(ProgramRenameTest, TabFollowsThePageFromTopToBottom) {
  settings.setAlias(id, QStringLiteral("Mine"));  // so "Reset to Automatic" shows
  const std::unique_ptr<ProgramDetailView> page = open();
  page->resize(760, 700);
  // Only a visible widget in the active window can hold the keyboard focus, so showing and
  // activating come before setFocus().
  page->show();
  QApplication::setActiveWindow(page.get());
  page->backButton()->setFocus();
  ASSERT_TRUE(page->backButton()->hasFocus());
  std::vector<QWidget*> reached{page->backButton()};
  // The walk ends when focus is lost or returns to a widget already reached; 40 steps bound it if
  // neither happens.
  for (int step = 0; step < 40; ++step) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(QApplication::focusWidget(), &tab);
    QWidget* focused = QApplication::focusWidget();
    if (!focused || std::find(reached.begin(), reached.end(), focused) != reached.end()) break;
    reached.push_back(focused);
  }
  // A widget that Tab never reached gets reached.size(), which the ASSERT_LT below turns into a
  // failure.
  const auto place = [&reached](const QWidget* stop) {
    return std::find(reached.begin(), reached.end(), stop) - reached.begin();
  };
  const std::vector<QWidget*> downThePage{page->backButton(),
                                          page->kindButton(),
                                          page->editing()->nameField(),
                                          page->editing()->resetButton(),
                                          page->editing()->about()->button(),
                                          page->processes()->button()};
  // Only the relative order is compared, so other controls may take focus between the listed ones.
  for (std::size_t i = 0; i < downThePage.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_LT(place(downThePage[i]), std::ptrdiff_t(reached.size())) << "not reached by Tab";
    if (i > 0) {
      EXPECT_LT(place(downThePage[i - 1]), place(downThePage[i]));
    }
  }
}

}  // namespace
}  // namespace tw
