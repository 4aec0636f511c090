/*
 * Pins down how MemoryDetailFocus turns requests to show a list, a program or a notice into state
 * and change signals. A field signals only when its value changes, while the token rises with each
 * request, so a repeated request can still be noticed. The fixture counts the signals and copies
 * the request as it stands when the token changes.
 */
#include <gtest/gtest.h>

#include "ui/kit/MemoryDetailFocus.h"

namespace tw {
namespace {

using Sort = MemoryUsageSnapshot::Sort;

// Everything is derived from the kind and the app name, so two calls with the same arguments build
// matching notices, which the repeated-notice check relies on.
AttentionNotice notice(AttentionNotice::Kind kind, const QString& app) {
  AttentionNotice n;
  n.kind = kind;
  n.app = AppIdentity{app, app};
  n.name = app;
  n.id = app + QStringLiteral("-episode");
  return n;
}

// Signals received so far, one counter per field. Being a plain value, it can be copied before a
// request and compared after it.
struct Counts {
  int sort = 0, search = 0, filter = 0, program = 0, notice = 0, token = 0;
};

class MemoryDetailFocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QObject::connect(&focus, &MemoryDetailFocus::sortChanged, [this] { ++counts.sort; });
    QObject::connect(&focus, &MemoryDetailFocus::searchChanged, [this] { ++counts.search; });
    QObject::connect(&focus, &MemoryDetailFocus::filterChanged, [this] { ++counts.filter; });
    QObject::connect(&focus, &MemoryDetailFocus::programChanged, [this] { ++counts.program; });
    QObject::connect(&focus, &MemoryDetailFocus::noticeChanged, [this] { ++counts.notice; });
    QObject::connect(&focus, &MemoryDetailFocus::tokenChanged, [this] {
      ++counts.token;
      // The token is written last: the request is complete when it changes.
      requestAtToken = {focus.sort(), focus.search(), focus.program()};
    });
  }

  MemoryDetailFocus focus;
  Counts counts;
  // Sort, search and program as read inside tokenChanged. A field written after the token would
  // show its old value here.
  std::tuple<Sort, QString, std::optional<QString>> requestAtToken;
};

TEST_F(MemoryDetailFocusTest, StartsWithTheListSortedByRAM) {
  EXPECT_EQ(focus.sort(), Sort::ram);
  EXPECT_EQ(focus.search(), QString());
  EXPECT_EQ(focus.filter(), ProgramFilter::all());
  EXPECT_FALSE(focus.program());
  EXPECT_FALSE(focus.notice());
  EXPECT_EQ(focus.token(), 0);
}

TEST_F(MemoryDetailFocusTest, TheSameProgramTwiceIsTwoRequests) {
  focus.showProgram(QStringLiteral("firefox-esr"));
  focus.showProgram(QStringLiteral("firefox-esr"));
  EXPECT_EQ(focus.token(), 2);
  EXPECT_EQ(counts.token, 2);
  // The second request finds the program already set, so only the token signals again.
  EXPECT_EQ(counts.program, 1);
  EXPECT_EQ(std::get<2>(requestAtToken), QStringLiteral("firefox-esr"));
}

TEST_F(MemoryDetailFocusTest, AProgramAfterANoticeKeepsTheNoticesListButNotTheNotice) {
  // Sort, search and filter all differ from what the notice must leave behind, so each of the
  // checks below needs a real change to pass.
  focus.showList(Sort::ram, QStringLiteral("code"), ProgramFilter::utilities());
  focus.showNotice(notice(AttentionNotice::Kind::cpu, QStringLiteral("ffmpeg")));
  EXPECT_EQ(focus.sort(), Sort::cpu);
  EXPECT_EQ(focus.search(), QString());
  EXPECT_EQ(focus.filter(), ProgramFilter::all());
  EXPECT_EQ(focus.program(), QStringLiteral("ffmpeg"));
  ASSERT_TRUE(focus.notice());

  // Only the program changes and the notice is dropped; the CPU sort, empty search and full filter
  // set by the notice stay.
  focus.showProgram(QStringLiteral("code"));
  EXPECT_FALSE(focus.notice());
  EXPECT_EQ(focus.sort(), Sort::cpu);
  EXPECT_EQ(focus.search(), QString());
  EXPECT_EQ(focus.filter(), ProgramFilter::all());
  EXPECT_EQ(focus.program(), QStringLiteral("code"));
}

TEST_F(MemoryDetailFocusTest, TheSameListAgainStillRaisesTheToken) {
  focus.showList(Sort::cpu, QStringLiteral("fire"), ProgramFilter::macOS());
  // Taken after the first request, so the differences below belong to the repeated one alone.
  const Counts before = counts;
  focus.showList(Sort::cpu, QStringLiteral("fire"), ProgramFilter::macOS());
  EXPECT_EQ(counts.token, before.token + 1);
  EXPECT_EQ(counts.sort, before.sort);
  EXPECT_EQ(counts.search, before.search);
  EXPECT_EQ(counts.filter, before.filter);
  EXPECT_EQ(counts.program, before.program);
}

TEST_F(MemoryDetailFocusTest, ANoticeSortsByItsKindWhateverTheListShowed) {
  // The list is put on the opposite sort before each notice: CPU before a memory notice, RAM
  // before a CPU one. A notice that left the sort alone would fail both times.
  focus.showList(Sort::cpu, QString(), ProgramFilter::all());
  focus.showNotice(notice(AttentionNotice::Kind::memory, QStringLiteral("gimp")));
  EXPECT_EQ(focus.sort(), Sort::ram);
  focus.showList(Sort::ram, QString(), ProgramFilter::all());
  focus.showNotice(notice(AttentionNotice::Kind::cpu, QStringLiteral("gimp")));
  EXPECT_EQ(focus.sort(), Sort::cpu);
  EXPECT_EQ(std::get<0>(requestAtToken), Sort::cpu);
  // The same notice again changes no field, only the token.
  const Counts before = counts;
  focus.showNotice(notice(AttentionNotice::Kind::cpu, QStringLiteral("gimp")));
  EXPECT_EQ(counts.notice, before.notice);
  EXPECT_EQ(counts.token, before.token + 1);
}

}  // namespace
}  // namespace tw
