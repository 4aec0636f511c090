/*
 * Checks a reader and a writer of INI settings text against Qt's own. Values go from a map to text
 * through settingsText and back through settingsFromText, and the fixture puts QSettings in place
 * of either one, so files are tested in both directions between the program and Qt. Further tests
 * feed literal text with comments, joined lines, escapes, typed values and section names. Flags
 * and numbers lose their type on the way and come back as text.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/SettingsFileFormat.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

// Qt keeps a parsed copy of each settings file by path, so every file Qt reads or writes here is one
// of its own.
class SettingsFileFormatTest : public ::testing::Test {
 protected:
  // The counter goes up before use, so the first file is settings-1.conf and no name repeats
  // within a test.
  QString freshPath() { return folder.file(QStringLiteral("settings-%1.conf").arg(++files)); }

  // The text Qt's own INI format writes for the values.
  QByteArray qtText(const QVariantMap& values) {
    const QString path = freshPath();
    {
      QSettings settings(path, QSettings::IniFormat);
      for (auto it = values.begin(); it != values.end(); ++it) settings.setValue(it.key(), it.value());
      // Writes the values out now, so that status can report a failed write before the file is
      // read back.
      settings.sync();
      EXPECT_EQ(settings.status(), QSettings::NoError);
    }
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  // What Qt's own INI format reads from the text.
  QVariantMap qtRead(const QByteArray& text) {
    const QString path = freshPath();
    {
      // The block closes the file, which flushes the buffered text before QSettings parses it.
      QFile file(path);
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(text);
    }
    const QSettings settings(path, QSettings::IniFormat);
    QVariantMap read;
    for (const QString& key : settings.allKeys()) read.insert(key, settings.value(key));
    return read;
  }

  test::TempFolder folder;
  int files = 0;
};

QByteArray everyByte() {
  QByteArray bytes;
  // The counter is an int because an eight-bit one could not reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) bytes.append(char(b));
  return bytes;
}

// What the program stores: texts, data, flags and numbers; the keys of window frames; a group.
const QVariantMap stored = {
    {QStringLiteral("plain"), QStringLiteral("fahrenheit")},
    {QStringLiteral("empty"), QString()},
    {QStringLiteral("blank ends"), QStringLiteral("  both ends  ")},
    {QStringLiteral("separators"), QStringLiteral("a;b,c=d")},
    {QStringLiteral("escapes"), QStringLiteral("quote \" backslash \\ tab\tline\nend\x01"
                                               "0F")},
    {QStringLiteral("at"), QStringLiteral("@Variant(not a type)")},
    {QStringLiteral("unicode"), QStringLiteral("Größe 内存 é")},
    {QStringLiteral("json"), QByteArray("{\"org.example.Editor\":{\"alias\":\"Editor, \\\"dev\\\"\"}}")},
    {QStringLiteral("bytes"), everyByte()},
    {QStringLiteral("flag"), true},
    {QStringLiteral("off"), false},
    {QStringLiteral("count"), 5},
    {QStringLiteral("large"), qint64(-9'000'000'000)},
    {QStringLiteral("show.ram"), false},
    {QStringLiteral("frames/panel"), QByteArray("\x01\xd9\xd0\xcb\0\x03", 6)},
    {QStringLiteral("General/kept"), QStringLiteral("in a group named General")},
    {QStringLiteral("odd key=[x]%\u00e9\u5185"), QStringLiteral("value")},
};

// Texts and data come back as they were stored; flags and numbers as their text.
void expectSameValues(const QVariantMap& read, const QVariantMap& values) {
  // Both maps keep their keys sorted, so the order in the text doesn't matter, and a missing or
  // extra key shows here.
  EXPECT_EQ(QStringList(read.keys()), QStringList(values.keys()));
  for (auto it = values.begin(); it != values.end(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    const QVariant value = read.value(it.key());
    // Data is compared after conversion, which leaves the type it was read as open. Other values
    // must come back as strings: true as "true", 5 as "5".
    if (it.value().typeId() == QMetaType::QByteArray) {
      EXPECT_EQ(value.toByteArray(), it.value().toByteArray());
    } else {
      EXPECT_EQ(value.typeId(), QMetaType::QString);
      // A null QString equals an empty one, so the empty entry passes in either form.
      EXPECT_EQ(value.toString(), it.value().toString());
    }
  }
}

TEST_F(SettingsFileFormatTest, WhatTheProgramStoresComesBackAndQtReadsItAlike) {
  // Among the stored values, \x01 followed by 0F checks that a hex escape doesn't swallow the
  // digits after it, and General/kept that a group of that name stays apart from the ungrouped
  // keys.
  expectSameValues(settingsFromText(settingsText(stored)), stored);
  // A mistake shared by the program's writer and reader would cancel out in the round trip; with
  // Qt reading, it shows.
  expectSameValues(qtRead(settingsText(stored)), stored);
}

TEST_F(SettingsFileFormatTest, FilesQtWroteReadTheSame) { expectSameValues(settingsFromText(qtText(stored)), stored); }

// gtest doesn't let TEST and TEST_F share a suite, hence a name other than the fixture's. Outside
// quotes a semicolon starts a comment and outer blanks are dropped; quotes keep both. \101 is
// octal for A, and a doubled @ stands for one. A typed value is dropped with its key, even when it
// is just one element of a list; @ByteArray is the exception and is decoded.
TEST(SettingsFileFormat, HandEditedLinesReadAsQtsTextAndTypedValuesAsAbsent) {
  struct Case {
    const char* line;
    // No value means that the key must be missing, not present with an empty value.
    std::optional<QVariant> expected;
  };
  const std::vector<Case> cases = {
      {"value = spaced text   ; a comment", QStringLiteral("spaced text")},
      {"value=\"  kept ; \"  ", QStringLiteral("  kept ; ")},
      {"value=\\x41\\x42\\101\\n", QStringLiteral("ABA\n")},
      {"value=joined \\\n line", QStringLiteral("joined  line")},
      {"value=one, two,three", QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}},
      {"value=@@at", QStringLiteral("@at")},
      {"value=@ByteArray(a\\0b)", QByteArray("a\0b", 3)},
      {"value=\"@ByteArray(a,b)\"", QByteArray("a,b")},
      {"value=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x10QPolygon\\0\\x7f\\xff\\xff\\xff)", std::nullopt},
      {"value=\"@Variant(\\0\\0\\0\\x2)\"", std::nullopt},
      {"value=text, @Variant(\\0\\0\\0\\x2)", std::nullopt},
      {"value=@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0)", std::nullopt},
      {"value=@Rect(1 2 3 4)", std::nullopt},
      {"value=@Invalid()", std::nullopt},
      {"value", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The neighbours prove that a dropped or joined line does not take the lines around it along.
    const QVariantMap read = settingsFromText(QByteArray("[General]\nbefore=1\n") + c.line + "\nafter=2\n");
    EXPECT_EQ(read.value(QStringLiteral("before")), QStringLiteral("1"));
    EXPECT_EQ(read.value(QStringLiteral("after")), QStringLiteral("2"));
    EXPECT_EQ(read.contains(QStringLiteral("value")), c.expected.has_value());
    if (c.expected) {
      EXPECT_EQ(read.value(QStringLiteral("value")), *c.expected);
    }
  }
}

TEST(SettingsFileFormat, SectionsKeysAndAByteOrderMarkReadAsQtWritesThem) {
  // The text opens with the UTF-8 byte order mark, which must not hide the first section. Keys
  // under [General] get no prefix, while [%General] is a group really called General. %U00E9 and
  // %20 decode to é and a space, and a backslash in a key becomes a slash.
  const QVariantMap read =
      settingsFromText("\xef\xbb\xbf[General]\n%U00E9%20x=1\n[%General]\na=2\n[frames]\npanel\\left=3\n");
  // The map's order, by character code, and not the file's: G is 0x47, f is 0x66 and é is 0xE9.
  EXPECT_EQ(QStringList(read.keys()), (QStringList{QStringLiteral("General/a"), QStringLiteral("frames/panel/left"),
                                                   QStringLiteral("\u00e9 x")}));
}

}  // namespace
}  // namespace tw
