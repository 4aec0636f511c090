#include <gtest/gtest.h>

#include "RenderHarness.h"
#include "ui/detail/ProgramCategoryPicker.h"
#include "ui/kit/ViewContext.h"

namespace tw {
namespace {

TEST(ProgramCategoryPickerTest, TheChoiceSelectsOneRow) {
  struct Case {
    const char* name;
    std::optional<ProgramBadge> chosen;
    bool automatic;
    std::optional<std::size_t> option;
  };
  const Case cases[] = {
      {"automatic", std::nullopt, true, std::nullopt},
      {"utilities", ProgramBadge::utilities(), false, 6},
      {"video", ProgramBadge::of(WorkflowCategory::video), false, 2},
      {"unclassified", ProgramBadge::of(WorkflowCategory::none), false, 7},
      {"mixed has no row", ProgramBadge::of(WorkflowCategory::mixed), false, std::nullopt},
      {"the system badge has no row", ProgramBadge::macOS(), false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramCategoryPicker picker(ProgramBadge::of(WorkflowCategory::development), c.chosen, nullptr);
    EXPECT_EQ(ProgramCategoryPicker::selectedOption(c.chosen), c.option);
    EXPECT_EQ(picker.automaticRow()->isChecked(), c.automatic);
    for (std::size_t i = 0; i < picker.optionRows().size(); ++i)
      EXPECT_EQ(picker.optionRows()[i]->isChecked(), c.option == i);
  }
  QStringList titles;
  for (const ProgramBadge& option : ProgramCategoryPicker::options()) titles.append(option.title());
  EXPECT_EQ(titles, (QStringList{"Gaming", "Photo & design", "Video", "Development", "Local AI", "Everyday",
                                 "Utilities", "Unclassified"}));
}

TEST(ProgramCategoryPickerTest, EveryClickReportsAlsoOnTheChosenRow) {
  ProgramCategoryPicker picker(ProgramBadge::utilities(), ProgramBadge::of(WorkflowCategory::video), nullptr);
  EXPECT_EQ(picker.automaticRow()->accessibleName(), "Automatic, currently Utilities");
  std::vector<std::optional<ProgramBadge>> reports;
  picker.onSelect = [&](std::optional<ProgramBadge> badge) { reports.push_back(badge); };
  picker.optionRows()[2]->click();
  picker.optionRows()[2]->click();
  picker.automaticRow()->click();
  picker.optionRows()[6]->click();
  EXPECT_EQ(reports, (std::vector<std::optional<ProgramBadge>>{ProgramBadge::of(WorkflowCategory::video),
                                                               ProgramBadge::of(WorkflowCategory::video), std::nullopt,
                                                               ProgramBadge::utilities()}));
  // The picker shows the choice it was made with until its owner makes it again.
  EXPECT_TRUE(picker.optionRows()[2]->isChecked());
  EXPECT_FALSE(picker.automaticRow()->isChecked());
}

TEST(ProgramCategoryPickerRenderTest, AUtilityWithAChosenKind) {
  ASSERT_TRUE(test::fontsResolve());
  ViewContext context;
  ProgramCategoryPicker picker(ProgramBadge::utilities(), ProgramBadge::of(WorkflowCategory::development), &context);
  picker.resize(picker.sizeHint());
  test::renderAll(picker, QStringLiteral("detail"), QStringLiteral("kind-picker"));
}

}  // namespace
}  // namespace tw
