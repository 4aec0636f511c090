#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "support/TempFolder.h"

namespace tw::test {

// A copy of a machine under tests/fixtures/linux in a temporary folder, so that a test can change
// files between two readings, cut them short or take them away.
class FixtureTree {
 public:
  explicit FixtureTree(const QString& machine) {
    const QString source = QStringLiteral(TW_FIXTURES_DIR "/linux/") + machine;
    QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString file = files.next();
      QFile in(file);
      in.open(QIODevice::ReadOnly);
      write(QDir(source).relativeFilePath(file), in.readAll());
    }
  }

  QString proc() const { return root_.file(QStringLiteral("proc")); }
  QString sys() const { return root_.file(QStringLiteral("sys")); }

  void write(const QString& path, const QByteArray& contents) const {
    const QString file = root_.file(path);
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(contents);
  }

  void remove(const QString& path) const {
    const QString file = root_.file(path);
    if (!QFile::remove(file)) QDir(file).removeRecursively();
  }

  // A folder where a file is expected: it opens, but every read fails (as a sysfs attribute of an
  // absent sensor does).
  void makeUnreadable(const QString& path) const {
    remove(path);
    QDir().mkpath(root_.file(path));
  }

  QByteArray contents(const QString& path) const {
    QFile in(root_.file(path));
    in.open(QIODevice::ReadOnly);
    return in.readAll();
  }

 private:
  TempFolder root_;
};

}  // namespace tw::test
