#pragma once

#include <QString>
#include <QVariantMap>
#include <utility>

namespace tw {

// The settings file on disk, read and written whole. Only a regular file (a link is followed to one)
// of at most `maxBytes` is read, and opening it never waits: a FIFO, socket or device in its place,
// a file larger than the program ever writes, or one it may not read, is not the program's. It
// reads as no settings and is never written. A write makes a new file and renames it over the old
// one, so it never opens what is in the file's place and a crash never leaves half a file.
class SettingsFile {
 public:
  // Far above what the program writes (the program overrides, its largest value, take a few hundred
  // bytes a program) and small enough to read at start without a thought.
  static constexpr qint64 maxBytes = 1024 * 1024;

  enum class Kind {
    missing,   // nothing in the file's place: the first write makes it
    settings,  // the program's file, read
    foreign,   // something else: left alone
  };
  struct Contents {
    Kind kind = Kind::missing;
    QVariantMap values;
  };

  explicit SettingsFile(QString path) : path_(std::move(path)) {}

  Contents read() const;
  // Replaces the file with `values`, making its folder where there is none; false when nothing
  // was written, also when the text would be larger than `maxBytes`. Only for a file that read as
  // missing or settings.
  bool write(const QVariantMap& values) const;

 private:
  QString path_;
};

}  // namespace tw
