/*
 * Turns the text of a desktop entry into a DesktopEntry, and an Exec value into arguments. Escapes
 * are undone in two layers: parseDesktopEntry() removes those of string values, and
 * execArguments() then removes the shell-like quoting, so the Exec functions expect a value the
 * parser has already unescaped. execProgram() and execCommandWithoutFieldCodes() both start from
 * that argument list. The functions share no state and work on text alone.
 */
#include "platform/linux/DesktopEntry.h"

#include <QHash>

namespace tw {
namespace {

// The escapes of string values: \s \n \t \r \\. Other backslashes stay for the Exec quoting.
QString unescapedValue(QStringView value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value.at(i);
    // A backslash that ends the value has nothing to escape and is kept.
    if (c != u'\\' || i + 1 == value.size()) {
      out.append(c);
      continue;
    }
    const QChar next = value.at(++i);
    switch (next.unicode()) {
      case u's': out.append(u' '); break;
      case u'n': out.append(u'\n'); break;
      case u't': out.append(u'\t'); break;
      case u'r': out.append(u'\r'); break;
      case u'\\': out.append(u'\\'); break;
      // Both characters are kept so that execArguments() still sees the escape. In a quoted Exec
      // argument, `\\$` in the file becomes `\$` here and `$` there.
      default: out.append(u'\\').append(next); break;
    }
  }
  return out;
}

// Lists split on ';', with "\;" a literal semicolon and an optional trailing separator.
QStringList splitList(QStringView value) {
  QStringList items;
  QString item;
  for (qsizetype i = 0; i < value.size(); ++i) {
    // The escaped semicolon is taken out before unescapedValue() runs, which would keep its
    // backslash. "a\;b;c;" gives "a;b" and "c".
    if (value.at(i) == u'\\' && i + 1 < value.size() && value.at(i + 1) == u';') {
      item.append(u';');
      ++i;
    } else if (value.at(i) == u';') {
      items.append(unescapedValue(item));
      item.clear();
    } else {
      item.append(value.at(i));
    }
  }
  // After a trailing separator the item is empty and is not added, though an empty item between
  // two semicolons is.
  if (!item.isEmpty()) items.append(unescapedValue(item));
  return items;
}

// lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang: the order the standard matches in.
QStringList localeKeys(const QString& locale) {
  if (locale.isEmpty()) return {};
  const qsizetype at = locale.indexOf(u'@');
  // The modifier keeps its '@', so it can be appended as it is. "sr_RS@latin" gives sr_RS@latin,
  // sr_RS, sr@latin and sr.
  const QString modifier = at < 0 ? QString() : locale.mid(at);
  const QString base = at < 0 ? locale : locale.left(at);
  const qsizetype underscore = base.indexOf(u'_');
  const QString lang = underscore < 0 ? base : base.left(underscore);
  QStringList keys;
  if (underscore >= 0 && !modifier.isEmpty()) keys << base + modifier;
  if (underscore >= 0) keys << base;
  if (!modifier.isEmpty()) keys << lang + modifier;
  keys << lang;
  return keys;
}

}  // namespace

std::optional<QStringList> execArguments(const QString& exec) {
  QStringList arguments;
  QString current;
  // Records that an argument has begun even if it has no characters, so `""` gives an empty
  // argument while a run of blanks gives none.
  bool inArgument = false;
  bool quoted = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec.at(i);
    if (quoted) {
      if (c == u'"') {
        // A closing quote does not end the argument: `a"b c"d` is the single argument `ab cd`.
        quoted = false;
      } else if (c == u'\\' && i + 1 < exec.size()) {
        current.append(exec.at(++i));
      } else {
        current.append(c);
      }
    } else if (c == u'"') {
      quoted = true;
      inArgument = true;
    } else if (c == u' ' || c == u'\t' || c == u'\n') {
      if (inArgument) arguments.append(current);
      current.clear();
      inArgument = false;
    } else {
      current.append(c);
      inArgument = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inArgument) arguments.append(current);
  return arguments;
}

std::optional<QStringList> execCommandWithoutFieldCodes(const QString& exec) {
  const std::optional<QStringList> arguments = execArguments(exec);
  if (!arguments) return std::nullopt;
  QStringList command;
  for (const QString& argument : *arguments) {
    QString kept;
    bool hadFieldCode = false;
    for (qsizetype i = 0; i < argument.size(); ++i) {
      // A percent sign at the very end has no code letter after it and is kept. Otherwise the
      // letter is consumed with the sign, so "--file=%f" leaves "--file=".
      if (argument.at(i) != u'%' || i + 1 == argument.size()) {
        kept.append(argument.at(i));
      } else if (argument.at(++i) == u'%') {
        kept.append(u'%');
      } else {
        hadFieldCode = true;
      }
    }
    // "%U" on its own stands for files to open: no argument at all, not an empty one.
    if (!(hadFieldCode && kept.isEmpty())) command.append(kept);
  }
  // A first argument that is empty could not name a program, so the whole command is refused.
  if (command.isEmpty() || command.first().isEmpty()) return std::nullopt;
  return command;
}

std::optional<DesktopEntry> parseDesktopEntry(QByteArrayView text, const QString& locale) {
  const QStringList keys = localeKeys(locale);
  QHash<QString, QString> localizedNames;
  DesktopEntry entry;
  bool inGroup = false;
  bool seenGroup = false;
  const QString content = QString::fromUtf8(text);
  for (QStringView line : QStringView(content).split(u'\n')) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      // The next header ends the reading, so the Name and Exec of later groups, such as those of
      // desktop actions, cannot overwrite the app's own.
      if (inGroup) break;
      inGroup = line == u"[Desktop Entry]";
      seenGroup = seenGroup || inGroup;
      continue;
    }
    if (!inGroup) continue;
    const qsizetype equals = line.indexOf(u'=');
    // Skips lines without '=' as well as lines with nothing before it.
    if (equals <= 0) continue;
    const QStringView key = line.left(equals).trimmed();
    const QStringView value = line.mid(equals + 1).trimmed();
    // A repeated key overwrites the earlier value. The two sandbox keys count by being there,
    // whatever their value.
    if (key == u"Type")
      entry.type = unescapedValue(value);
    else if (key == u"Name")
      entry.name = unescapedValue(value);
    else if (key.startsWith(u"Name[") && key.endsWith(u']'))
      localizedNames.insert(key.mid(5).chopped(1).toString(), unescapedValue(value));
    else if (key == u"Icon")
      entry.icon = unescapedValue(value);
    else if (key == u"Exec")
      entry.exec = unescapedValue(value);
    else if (key == u"TryExec")
      entry.tryExec = unescapedValue(value);
    else if (key == u"StartupWMClass")
      entry.startupWMClass = unescapedValue(value);
    else if (key == u"Categories")
      entry.categories = splitList(value);
    else if (key == u"Hidden")
      entry.hidden = value == u"true";
    else if (key == u"NoDisplay")
      entry.noDisplay = value == u"true";
    else if (key == u"Terminal")
      entry.terminal = value == u"true";
    else if (key == u"X-Flatpak" || key == u"X-SnapInstanceName")
      entry.sandboxed = true;
  }
  if (!seenGroup) return std::nullopt;
  // Translations are chosen only after the whole group is read, since the file may list them in
  // any order. For de_AT, Name[de] is used when there is no Name[de_AT], and the plain Name when
  // there is neither.
  for (const QString& key : keys) {
    const auto found = localizedNames.constFind(key);
    if (found != localizedNames.constEnd()) {
      entry.name = *found;
      break;
    }
  }
  return entry;
}

QString execProgram(const QString& exec) {
  // An Exec with an open quote becomes an empty list here and so gives an empty program.
  const QStringList arguments = execArguments(exec).value_or(QStringList());
  qsizetype index = 0;
  const auto fileName = [](const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); };
  if (index < arguments.size() && fileName(arguments.at(index)) == u"env") {
    ++index;
    // For `env -u LANG A=1 app` the index goes from 1 to 3 past the option and its value, then to
    // 4 past the assignment, and stops at `app`.
    while (index < arguments.size()) {
      const QString& argument = arguments.at(index);
      if (argument == u"-u" || argument == u"--unset" || argument == u"-C" || argument == u"--chdir") {
        // If the option's value is missing, this steps past the end, which the loop condition and
        // the final bounds check both allow for.
        index += 2;
      } else if (argument.startsWith(u'-') || argument.contains(u'=')) {
        ++index;
      } else {
        break;
      }
    }
  }
  return index < arguments.size() ? arguments.at(index) : QString();
}

}  // namespace tw
