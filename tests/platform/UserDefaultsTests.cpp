#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/SettingsFile.h"
#include "platform/UserDefaults.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

class UserDefaultsTest : public ::testing::Test {
 protected:
  UserDefaults make() { return UserDefaults(path); }
  QVariantMap inFile() const { return SettingsFile(path).read().values; }
  void storeRaw(const QString& key, const QVariant& value) {
    QVariantMap values = inFile();
    values.insert(key, value);
    ASSERT_TRUE(SettingsFile(path).write(values));
  }
  void writeText(const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text), text.size());
  }
  QByteArray text() const {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }

  test::TempFolder folder;
  QString path = folder.file(QStringLiteral("settings.ini"));
};

TEST_F(UserDefaultsTest, ReadsStoredValuesThroughTheFileRoundTrip) {
  {
    UserDefaults defaults = make();
    defaults.setValue("flag", true);
    defaults.setValue("count", 5);
    defaults.setValue("unit", QStringLiteral("fahrenheit"));
    defaults.setValue("blob", QByteArray("{\"a\":1}"));
  }
  UserDefaults defaults = make();
  EXPECT_TRUE(defaults.boolValue("flag"));
  EXPECT_EQ(defaults.integerValue("count"), 5);
  EXPECT_EQ(defaults.stringValue("unit"), QStringLiteral("fahrenheit"));
  EXPECT_EQ(defaults.dataValue("blob"), QByteArray("{\"a\":1}"));
}

TEST_F(UserDefaultsTest, WrongTypesAndMissingKeysReadAsTheRegisteredDefault) {
  storeRaw("flag", QStringLiteral("maybe"));
  storeRaw("count", QStringLiteral("ten"));
  storeRaw("blob", QStringLiteral("plain text"));
  storeRaw("unit", QByteArray("fahrenheit"));
  UserDefaults defaults = make();
  defaults.registerDefaults({{"flag", true}, {"count", 2}, {"other", true}});
  EXPECT_TRUE(defaults.boolValue("flag"));
  EXPECT_EQ(defaults.integerValue("count"), 2);
  EXPECT_EQ(defaults.dataValue("blob"), std::nullopt);
  EXPECT_EQ(defaults.stringValue("unit"), std::nullopt);
  EXPECT_TRUE(defaults.boolValue("other"));
  EXPECT_FALSE(defaults.boolValue("unregistered"));
  EXPECT_EQ(defaults.integerValue("unregistered"), 0);
}

TEST_F(UserDefaultsTest, WritesThroughAtOnce) {
  UserDefaults defaults = make();
  defaults.setValue("count", 3);
  EXPECT_EQ(inFile().value("count").toInt(), 3);
  defaults.remove("count");
  EXPECT_FALSE(inFile().contains("count"));
}

// A value of a type the program never writes reads as absent and is dropped at the next write; the
// rest of the file stays.
TEST_F(UserDefaultsTest, AValueOfATypeNeverWrittenIsDroppedAtTheNextWrite) {
  writeText("[General]\npicture=@Variant(\\0\\0\\0\\x7f)\nunit=Celsius\n");
  make().setValue(QStringLiteral("count"), 2);
  EXPECT_EQ(text(), "[General]\ncount=2\nunit=Celsius\n");
}

// What was written by hand while the program ran stays at its next write.
TEST_F(UserDefaultsTest, AWriteKeepsWhatWasWrittenByHandMeanwhile) {
  UserDefaults defaults = make();
  defaults.setValue(QStringLiteral("count"), 2);
  writeText("[General]\ncount=2\nunit=fahrenheit\n");
  defaults.setValue(QStringLiteral("flag"), true);
  EXPECT_EQ(text(), "[General]\ncount=2\nflag=true\nunit=fahrenheit\n");
  EXPECT_EQ(defaults.stringValue(QStringLiteral("unit")), QStringLiteral("fahrenheit"));
}

// A FIFO in the file's place is never opened to wait for a writer: the defaults apply, a change holds
// for the run, and nothing is written through it.
TEST_F(UserDefaultsTest, AFifoInPlaceOfTheFileIsNeverWaitedOn) {
  const QByteArray name = QFile::encodeName(path);
  ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
  // Only should the settings hang on the FIFO does this open its other end, so that a hang fails the
  // test rather than the suite.
  std::promise<void> finished;
  std::atomic<bool> hung{false};
  std::thread rescue([&hung, &name, done = finished.get_future()] {
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) return;
    hung = true;
    const int fd = ::open(name.constData(), O_WRONLY);
    if (fd >= 0) ::close(fd);
  });
  {
    UserDefaults defaults = make();
    defaults.registerDefaults({{"flag", true}});
    EXPECT_TRUE(defaults.boolValue("flag"));
    defaults.setValue("count", 3);
    EXPECT_EQ(defaults.integerValue("count"), 3);
  }
  finished.set_value();
  rescue.join();
  EXPECT_FALSE(hung);
  struct stat status {};
  ASSERT_EQ(::lstat(name.constData(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A file is read only up to the most the program writes. One larger is not read at all: the defaults
// apply, a change holds for the run, and the file is left as it was.
TEST_F(UserDefaultsTest, AFileLargerThanTheProgramWritesReadsAsAbsentAndIsLeftAsItWas) {
  struct Case {
    qint64 size;
    bool read;
  };
  for (const Case c : {Case{SettingsFile::maxBytes, true}, Case{SettingsFile::maxBytes + 1, false}}) {
    SCOPED_TRACE(c.size);
    QByteArray written = "[General]\nflag=false\n; a comment the program never wrote ";
    written.append(c.size - written.size(), ';');
    writeText(written);
    {
      UserDefaults defaults = make();
      defaults.registerDefaults({{"flag", true}});
      EXPECT_EQ(defaults.boolValue("flag"), !c.read);
      defaults.setValue("count", 3);
      EXPECT_EQ(defaults.integerValue("count"), 3);
    }
    if (c.read) {
      EXPECT_EQ(text(), "[General]\ncount=3\nflag=false\n");
    } else {
      EXPECT_TRUE(text() == written);
    }
  }
}

// The program never writes a file larger than it reads: a value that would make one holds for the run,
// and the file keeps what it had.
TEST_F(UserDefaultsTest, AChangeThatWouldMakeTheFileTooLargeToReadIsNotWritten) {
  UserDefaults defaults = make();
  defaults.setValue(QStringLiteral("count"), 3);
  const QByteArray large(SettingsFile::maxBytes, 'x');
  defaults.setValue(QStringLiteral("blob"), large);
  EXPECT_EQ(defaults.dataValue(QStringLiteral("blob")), large);
  EXPECT_EQ(text(), "[General]\ncount=3\n");
}

// A settings file kept elsewhere behind a link is read through it, and written there: the link stays.
TEST_F(UserDefaultsTest, ALinkedFileIsReadAndWrittenWhereTheLinkLeads) {
  const QString kept = folder.file(QStringLiteral("dotfiles/settings.ini"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(kept).absolutePath()));
  ASSERT_TRUE(SettingsFile(kept).write({{QStringLiteral("flag"), false}}));
  ASSERT_TRUE(QFile::link(kept, path));
  {
    UserDefaults defaults = make();
    defaults.registerDefaults({{"flag", true}});
    EXPECT_FALSE(defaults.boolValue("flag"));
    defaults.setValue("count", 3);
  }
  EXPECT_TRUE(QFileInfo(path).isSymLink());
  EXPECT_EQ(SettingsFile(kept).read().values, (QVariantMap{{QStringLiteral("count"), QStringLiteral("3")},
                                                           {QStringLiteral("flag"), QStringLiteral("false")}}));
}

}  // namespace
}  // namespace tw
