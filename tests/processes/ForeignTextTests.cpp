#include <gtest/gtest.h>

#include "processes/ForeignText.h"

namespace tw {
namespace {

TEST(ForeignTextTest, ControlRunsBecomeOneSpaceAndOnlyThem) {
  const std::vector<std::pair<QString, QString>> cases{
      {"Code Editor", "Code Editor"},
      {"Café – Zürich ✓", "Café – Zürich ✓"},
      {"two\r\nlines", "two lines"},
      {"a\n\n\tb", "a b"},
      {"\nlead and trail\n", " lead and trail "},
      {QStringLiteral("esc\x1b[0m"), "esc [0m"},
      {QStringLiteral("del\x7f|c1\u0085|ls\u2028|ps\u2029|"), "del |c1 |ls |ps |"},
      {QStringLiteral("عملية طويلة"), QStringLiteral("عملية طويلة")},
      {"Photo & design", "Photo & design"},
      // Direction controls draw nothing and would turn what follows around: they go, wherever they stand.
      {QStringLiteral("evil\u202Etxt.exe"), "eviltxt.exe"},
      {QStringLiteral("\u202A\u202B\u202C\u202D\u202Ea\u2066\u2067\u2068\u2069b\u200E\u200F\u061Cc"), "abc"},
      {QStringLiteral("a\n\u202E\nb"), "a b"},
      {QStringLiteral("\u200Fعملية\u200E طويلة"), QStringLiteral("عملية طويلة")},
      // Joiners and other invisible characters that steer nothing stay.
      {QStringLiteral("a\u200Db\u200Cc"), QStringLiteral("a\u200Db\u200Cc")},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(ForeignText::plain(text), shown) << text.toStdString();
}

TEST(ForeignTextTest, IsolatedAndMnemonicFormsAreBuiltOnThePlainOne) {
  EXPECT_EQ(ForeignText::isolated(QStringLiteral("عملية\nطويلة")), QStringLiteral("\u2068عملية طويلة\u2069"));
  EXPECT_EQ(ForeignText::isolated(QString()), QStringLiteral("\u2068\u2069"));
  EXPECT_EQ(ForeignText::isolated(QStringLiteral("x\u2069y\u202E|\u2066\u202A")), QStringLiteral("\u2068xy|\u2069"));
  EXPECT_EQ(ForeignText::mnemonicEscaped("Photo & design"), "Photo && design");
  EXPECT_EQ(ForeignText::mnemonicEscaped(QStringLiteral("a\u202E&b")), "a&&b");
  // A sentence keeps the isolates around its names; every other direction control goes.
  EXPECT_EQ(ForeignText::shown(QStringLiteral("Copied \u2068x\u2069.\u202E\u200F\u2066\n")),
            QStringLiteral("Copied \u2068x\u2069. "));
  EXPECT_EQ(ForeignText::mnemonicEscaped("&&a\nb&"), "&&&&a b&&");
}

}  // namespace
}  // namespace tw
