#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

// The keys of a desktop entry's [Desktop Entry] group that tell which app a process belongs to.
struct DesktopEntry {
  QString type;
  std::optional<QString> name;  // the Name for the locale, else the plain Name
  QString icon;
  QString exec;
  QString tryExec;
  QStringList categories;
  QString startupWMClass;  // the X window class of the app's windows, where it differs from the id
  bool hidden = false;     // counts as deleted, and masks the same id further down the search
  bool noDisplay = false;  // a valid app that menus do not list
  bool sandboxed = false;  // a Flatpak or snap export, whose Exec starts the sandbox, not the app
  bool terminal = false;   // a program that runs only inside a terminal

  friend bool operator==(const DesktopEntry&, const DesktopEntry&) = default;
};

// Absent when the text has no [Desktop Entry] group. `locale` is lang[_COUNTRY][@MODIFIER], or
// empty for the untranslated name.
std::optional<DesktopEntry> parseDesktopEntry(QByteArrayView text, const QString& locale);

// Splits an Exec value into arguments: whitespace separates them outside double quotes; inside,
// a backslash escapes `"`, `` ` ``, `$` and `\`. Field codes stay as they are. Absent when a quote
// is left open.
std::optional<QStringList> execArguments(const QString& exec);

// An Exec value as arguments with every field code dropped ("%%" stays a percent sign); absent when
// its quoting is broken or nothing is left.
std::optional<QStringList> execCommandWithoutFieldCodes(const QString& exec);

// The program an Exec line starts: its first argument after quoting is undone, looking through
// `env [OPTION]... [NAME=VALUE]...`. Empty when there is none.
QString execProgram(const QString& exec);

}  // namespace tw
