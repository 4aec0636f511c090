#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <cstring>
#include <string>

#include "history/HistoryFixtures.h"
#include "history/HistoryStoreTestSupport.h"
#include "history/RawSQLite.h"
#include "history/file/HistorySideFiles.h"
#include "history/file/HistoryStoreError.h"
#include "history/store/HistoryFile.h"
#include "support/TempFolder.h"

namespace tw {
namespace {

const Date noon = Date::fromSeconds(test::noonSeconds);
const QTimeZone utc = QTimeZone::utc();

// What else than a file a name in the History folder may hold.
enum class Kind { pipe, socket, folder, link };

const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::pipe: return "a pipe";
    case Kind::socket: return "a socket";
    case Kind::folder: return "a folder with something in it";
    case Kind::link: return "a link that leads nowhere";
  }
  return "";
}

void make(Kind kind, const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  switch (kind) {
    case Kind::pipe: ASSERT_EQ(::mkfifo(name.constData(), 0600), 0); break;
    case Kind::socket: {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      ASSERT_LT(name.size(), static_cast<qsizetype>(sizeof address.sun_path));
      std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
      const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
      ASSERT_GE(listener, 0);
      EXPECT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
      ::close(listener);
      break;
    }
    case Kind::folder:
      ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
      test::writeFile(path + QStringLiteral("/inside/kept"), "kept");
      break;
    case Kind::link: ASSERT_TRUE(QFile::link(path + QStringLiteral(".gone"), path)); break;
  }
}

// Whether `path` is still that kind of thing, as it was made (a folder with what was in it).
bool is(Kind kind, const QString& path) {
  struct stat status {};
  if (::lstat(QFile::encodeName(path).constData(), &status) != 0) return false;
  switch (kind) {
    case Kind::pipe: return S_ISFIFO(status.st_mode);
    case Kind::socket: return S_ISSOCK(status.st_mode);
    case Kind::folder:
      return S_ISDIR(status.st_mode) && test::readFile(path + QStringLiteral("/inside/kept")) == "kept";
    case Kind::link: return S_ISLNK(status.st_mode);
  }
  return false;
}

bool isRegularFile(const QString& path) {
  struct stat status {};
  return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// A History folder with a history file of 2400 minutes.
struct HistoryFolder {
  HistoryFolder() {
    QDir().mkpath(directory);
    test::writeHistoryFile(path, 2400);
  }

  test::TempFolder folder;
  QString directory = folder.file(QStringLiteral("History"));
  QString path = directory + QStringLiteral("/UsageHistory.sqlite");
};

// Nothing under a name the store opens can make it wait (a pipe would, for ever, with nothing
// recorded and no quit possible): whatever is not a file under the lock's, a side file's or a copy's
// name is set aside as it was, a fresh lock is taken, and the history is read as it is.
TEST(HistorySideFilesTest, NothingButAFileUnderANameBesideTheHistoryIsOpenedAndItIsSetAside) {
  for (const char* name : {".lock", ".sqlite-journal", ".sqlite-wal", ".sqlite-shm", ".sqlite.before-open",
                           ".sqlite.before-open.part", ".sqlite-journal.before-open", ".sqlite.before-open.note"}) {
    for (const Kind kind : {Kind::pipe, Kind::socket, Kind::folder, Kind::link}) {
      SCOPED_TRACE(std::string(name) + " as " + nameOf(kind));
      const HistoryFolder history;
      const QString thing = history.directory + QStringLiteral("/UsageHistory") + QLatin1StringView(name);
      make(kind, thing);

      HistoryFile file(history.directory);
      const HistoryFile::Prepared prepared = file.prepare(noon, utc);
      EXPECT_EQ(prepared.error, std::nullopt);
      EXPECT_EQ(test::RawSQLite(history.path).integer(QStringLiteral("SELECT count(*) FROM minutes")), 2400);
      EXPECT_TRUE(is(kind, thing + QStringLiteral(".stray")));
      const QString lock = history.directory + QStringLiteral("/UsageHistory.lock");
      EXPECT_TRUE(isRegularFile(lock));
      // The fresh lock is held.
      EXPECT_EQ(HistoryFile(history.directory).prepare(noon, utc).error, HistoryStoreError::inUse());
    }
  }
}

// The history file's own name holding something else is no history of ours: refused and left as it
// is, and Delete History removes it where it can.
TEST(HistorySideFilesTest, NothingButAFileUnderTheHistorysNameIsOpenedAndItIsLeftAsItIs) {
  for (const Kind kind : {Kind::pipe, Kind::socket, Kind::folder}) {
    SCOPED_TRACE(nameOf(kind));
    test::TempFolder folder;
    const QString directory = folder.file(QStringLiteral("History"));
    const QString path = directory + QStringLiteral("/UsageHistory.sqlite");
    QDir().mkpath(directory);
    make(kind, path);

    HistoryFile file(directory);
    EXPECT_EQ(file.prepare(noon, utc).error, HistoryStoreError::unrecognizedFile());
    EXPECT_EQ(file.submit(HistoryBatch{test::observedMinutes(test::noonMinute - 1, 1), noon, 1, 0}, noon, utc),
              HistoryStoreError::unrecognizedFile());
    EXPECT_TRUE(is(kind, path));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".stray")));

    const HistoryFile::Deleted deleted = file.deleteHistory(1);
    EXPECT_EQ(deleted.deleted, kind != Kind::folder);
    EXPECT_EQ(is(kind, path), kind == Kind::folder);
  }
}

QString strayName(const QString& side, int number) {
  return number == 1 ? side + QStringLiteral(".stray") : side + QStringLiteral(".stray-%1").arg(number);
}

// Of each name set aside the newest three strays are kept, by their numbers, each above every one
// taken; older ones go, a folder only while empty (what is in it was never the program's), a link
// as a link. Names the program never makes stay.
TEST(HistorySideFilesTest, OfEachNameSetAsideTheNewestThreeStraysAreKept) {
  const HistoryFolder history;
  const QString journal = history.path + QStringLiteral("-journal");
  const QString userFile = history.folder.file(QStringLiteral("notes.txt"));
  test::writeFile(userFile, "the user's notes");
  // What an older version set aside and kept: twenty strays of the journal.
  for (int number = 1; number <= 20; ++number) {
    const QString stray = strayName(journal, number);
    if (number == 2) {
      make(Kind::folder, stray);
    } else if (number == 3) {
      QDir().mkpath(stray);
    } else if (number == 4) {
      QFile::link(userFile, stray);
    } else {
      test::writeFile(stray, QByteArray::number(number));
    }
  }
  const QStringList others{
      journal + QStringLiteral(".stray-1"),
      journal + QStringLiteral(".stray-07"),
      journal + QStringLiteral(".stray-x"),
      journal + QStringLiteral(".stray.old"),
      history.path + QStringLiteral(".stray"),
      journal + QStringLiteral(".before-open.stray-9"),
      history.directory + QStringLiteral("/notes.stray-5"),
  };
  for (const QString& other : others) test::writeFile(other, "not a stray of the journal");
  test::writeFile(history.path + QStringLiteral("-wal.stray-4"), "the log's only stray");

  // The writer keeps the pile short from its first lock on.
  HistoryFile file(history.directory);
  ASSERT_EQ(file.prepare(noon, utc).error, std::nullopt);
  const auto journalStrays = [&] {
    return QDir(history.directory)
        .entryList({QStringLiteral("UsageHistory.sqlite-journal.stray*")},
                   QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name);
  };
  QStringList expected{
      QStringLiteral("UsageHistory.sqlite-journal.stray-18"), QStringLiteral("UsageHistory.sqlite-journal.stray-19"),
      QStringLiteral("UsageHistory.sqlite-journal.stray-2"), QStringLiteral("UsageHistory.sqlite-journal.stray-20")};
  for (const QString& other : others) {
    if (QFileInfo(other).fileName().startsWith(QStringLiteral("UsageHistory.sqlite-journal.stray"))) {
      expected << QFileInfo(other).fileName();
    }
  }
  expected.sort();
  EXPECT_EQ(journalStrays(), expected);
  EXPECT_TRUE(is(Kind::folder, strayName(journal, 2)));
  EXPECT_EQ(test::readFile(userFile), "the user's notes");
  for (const QString& other : others) EXPECT_EQ(test::readFile(other), "not a stray of the journal");
  EXPECT_EQ(test::readFile(history.path + QStringLiteral("-wal.stray-4")), "the log's only stray");

  // Each journal set aside from now on takes the next number, and the oldest but three go.
  for (int number = 21; number <= 25; ++number) {
    test::writeFile(journal, QByteArray::number(number));
    HistorySideFiles::setAside(journal);
    EXPECT_EQ(test::readFile(strayName(journal, number)), QByteArray::number(number));
  }
  expected.removeOne(QStringLiteral("UsageHistory.sqlite-journal.stray-18"));
  expected.removeOne(QStringLiteral("UsageHistory.sqlite-journal.stray-19"));
  expected.removeOne(QStringLiteral("UsageHistory.sqlite-journal.stray-20"));
  expected << QStringLiteral("UsageHistory.sqlite-journal.stray-23")
           << QStringLiteral("UsageHistory.sqlite-journal.stray-24")
           << QStringLiteral("UsageHistory.sqlite-journal.stray-25");
  expected.sort();
  EXPECT_EQ(journalStrays(), expected);
}

// The names in `folder`, in order, one a line.
std::string listing(const QString& folder) {
  return QDir(folder)
      .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)
      .join(u'\n')
      .toStdString();
}

// The numbers have no top: a huge number on a stray, one past what a 64-bit count holds included, is
// followed by the next larger one, never by a wrapped or negative one, and goes once three newer
// strays are kept.
TEST(HistorySideFilesTest, AStrayNumberedAtTheTopOfAnyRangeIsFollowedByALargerOneAndPrunedInTurn) {
  struct Case {
    QStringList planted;
    QStringList next;
  };
  const QString nines50 = QString(50, u'9');
  const QString ten50 = QStringLiteral("1") + QString(50, u'0');
  const Case cases[] = {
      {{QStringLiteral("9223372036854775806"), QStringLiteral("9223372036854775807")},
       {QStringLiteral("9223372036854775808"), QStringLiteral("9223372036854775809"),
        QStringLiteral("9223372036854775810"), QStringLiteral("9223372036854775811")}},
      {{QStringLiteral("7"), QStringLiteral("18446744073709551615"), QStringLiteral("99999999999999999999")},
       {QStringLiteral("100000000000000000000"), QStringLiteral("100000000000000000001"),
        QStringLiteral("100000000000000000002"), QStringLiteral("100000000000000000003")}},
      {{nines50},
       {ten50, ten50.chopped(1) + QStringLiteral("1"), ten50.chopped(1) + QStringLiteral("2"),
        ten50.chopped(1) + QStringLiteral("3")}},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE(testCase.planted.join(QStringLiteral(", ")).toStdString());
    const test::TempFolder folder;
    const QString journal = folder.file(QStringLiteral("UsageHistory.sqlite-journal"));
    for (const QString& number : testCase.planted)
      test::writeFile(journal + QStringLiteral(".stray-") + number, "planted");
    for (const QString& number : testCase.next) {
      test::writeFile(journal, number.toUtf8());
      HistorySideFiles::setAside(journal);
      EXPECT_EQ(test::readFile(journal + QStringLiteral(".stray-") + number), number.toUtf8());
    }
    QStringList expected;
    for (const QString& number : testCase.next.mid(1))
      expected << QStringLiteral("UsageHistory.sqlite-journal.stray-") + number;
    expected.sort();
    EXPECT_EQ(listing(folder.path()), expected.join(u'\n').toStdString());
  }
}

// Above a stray whose number fills the longest name the folder takes there is no name: the set-aside
// fails, and nothing is moved or replaced.
TEST(HistorySideFilesTest, AboveTheLongestNameNothingIsSetAsideOrReplaced) {
  const test::TempFolder folder;
  const QString journal = folder.file(QStringLiteral("UsageHistory.sqlite-journal"));
  const qsizetype longest = ::pathconf(QFile::encodeName(folder.path()).constData(), _PC_NAME_MAX);
  const QString top =
      journal + QStringLiteral(".stray-") + QString(longest - QFileInfo(journal).fileName().size() - 7, u'9');
  ASSERT_EQ(QFileInfo(top).fileName().size(), longest);
  test::writeFile(top, "planted");
  test::writeFile(journal, "the journal");
  EXPECT_THROW(HistorySideFiles::setAside(journal), HistoryStoreError);
  EXPECT_EQ(test::readFile(journal), "the journal");
  EXPECT_EQ(test::readFile(top), "planted");
  EXPECT_EQ(listing(folder.path()),
            (QStringList{QFileInfo(journal).fileName(), QFileInfo(top).fileName()}.join(u'\n').toStdString()));
}

}  // namespace
}  // namespace tw
