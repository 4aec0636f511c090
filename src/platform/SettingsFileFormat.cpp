/*
 * Turns settings into INI text and back. settingsText() writes each value through valueText(),
 * gathers the lines by section and joins them. settingsFromText() goes the other way:
 * logicalLines() strips comments, unescapedItems() splits and unescapes a value, and typedValue()
 * decides whether it is a text, data or a list. The escaping and unescaping functions are pairs,
 * so a change to one side needs the matching change on the other.
 */
#include "platform/SettingsFileFormat.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>

namespace tw {
namespace {

// The section Qt's INI text gives the keys that have no group.
const QString generalSection = QStringLiteral("General");
const QString byteArrayStart = QStringLiteral("@ByteArray(");

int hexValue(QChar ch) {
  const char16_t u = ch.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// `width` is a minimum filled with zeros: 0xE9 gives "E9" at width 2 and "00E9" at width 4.
QString hex(char16_t code, int width) {
  return QStringLiteral("%1").arg(unsigned(code), width, 16, QLatin1Char('0')).toUpper();
}

// Keys keep letters, digits, '_', '-' and '.'; '/' is written '\', anything else %XX or %UXXXX.
QString escapedKey(const QString& key) {
  // For example, "a b/é" becomes a%20b\%E9. As '=', ';' and ']' are escaped too, a written key
  // cannot end early, start a comment or close a section header.
  QString out;
  for (const QChar ch : key) {
    const char16_t u = ch.unicode();
    if (u == '/') {
      out += QLatin1Char('\\');
    } else if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-' ||
               u == '.') {
      out += ch;
    } else if (u <= 0xFF) {
      out += QLatin1Char('%') + hex(u, 2);
    } else {
      out += QStringLiteral("%U") + hex(u, 4);
    }
  }
  return out;
}

// The `digits` hex digits at `from` as one code; nullopt unless all are there.
std::optional<char16_t> fixedHex(QStringView text, qsizetype from, int digits) {
  if (from + digits > text.size()) return std::nullopt;
  char16_t code = 0;
  for (int i = 0; i < digits; ++i) {
    const int value = hexValue(text[from + i]);
    if (value < 0) return std::nullopt;
    code = char16_t(code * 16 + value);
  }
  return code;
}

// Reverses escapedKey(). A '%' without its full count of hex digits is kept as it stands, so a
// hand-written "50%" reads as "50%".
QString unescapedKey(QStringView text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    const bool wide = ch == QLatin1Char('%') && i + 1 < text.size() && text[i + 1] == QLatin1Char('U');
    const int digits = wide ? 4 : 2;
    const std::optional<char16_t> code =
        ch == QLatin1Char('%') ? fixedHex(text, i + (wide ? 2 : 1), digits) : std::nullopt;
    if (ch == QLatin1Char('\\')) {
      out += QLatin1Char('/');
    } else if (code) {
      out += QChar(*code);
      // Stops on the escape's last character, as the loop's own step moves past it: for "%20" at
      // 0, i becomes 2; for "%U20AC" at 0, it becomes 5.
      i += digits + (wide ? 1 : 0);
    } else {
      out += ch;
    }
  }
  return out;
}

// A text as a value: quoted where its ends are blank or a separator would split it, control
// characters (and, for data, every byte past ASCII) as numeric escapes, a hex digit after one escaped too.
QString escapedText(const QString& text, bool asciiOnly) {
  QString out;
  // The reader takes hex digits after \x for as long as they come. The character 0x01 followed by
  // 'b' is therefore written \x1\x62, since \x1b would read back as one character.
  bool afterNumericEscape = false;
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    const bool hexDigit = hexValue(ch) >= 0;
    switch (u) {
      case '\0':
        out += QStringLiteral("\\0");
        afterNumericEscape = true;
        continue;
      case '\\': out += QStringLiteral("\\\\"); break;
      case '"': out += QStringLiteral("\\\""); break;
      case '\a': out += QStringLiteral("\\a"); break;
      case '\b': out += QStringLiteral("\\b"); break;
      case '\f': out += QStringLiteral("\\f"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      case '\v': out += QStringLiteral("\\v"); break;
      default:
        if (u < 0x20 || u == 0x7F || (asciiOnly && u > 0x7F) || (afterNumericEscape && hexDigit)) {
          out += QStringLiteral("\\x") + hex(u, 1).toLower();
          afterNumericEscape = true;
          continue;
        }
        out += ch;
    }
    afterNumericEscape = false;
  }
  // The empty test comes first because front() and back() need a character. A ';' must be quoted
  // or logicalLines() would take the rest as a comment; a ',' or unescapedItems() would split
  // there.
  const bool quoted = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace() ||
                                          text.contains(QLatin1Char(';')) || text.contains(QLatin1Char(',')));
  return quoted ? QLatin1Char('"') + out + QLatin1Char('"') : out;
}

// Doubles a leading '@', so the text "@x" is stored as "@@x" and typedItem() does not take it for
// a typed form.
QString escapedString(const QString& text) {
  return escapedText(text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text, false);
}

std::optional<QString> valueText(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QString: return escapedString(value.toString());
    case QMetaType::QByteArray:
      // Latin-1 maps each byte to the character of the same number, so the byte 0xE9 is written
      // \xe9 and toLatin1() gives it back when read.
      return escapedText(byteArrayStart + QString::fromLatin1(value.toByteArray()) + QLatin1Char(')'), true);
    case QMetaType::QStringList: {
      const QStringList items = value.toStringList();
      // An empty list would be written like an empty text and read back as one, so it is left out.
      if (items.isEmpty()) return std::nullopt;
      QStringList escaped;
      for (const QString& item : items) escaped.append(escapedString(item));
      return escaped.join(QStringLiteral(", "));
    }
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: return value.toString();
    default: return std::nullopt;
  }
}

// One escape at `i` (the backslash): appends what it stands for and returns the index of its last
// character. A backslash before a line break joins the lines.
qsizetype unescapeAt(QStringView text, qsizetype i, QString& out) {
  // A backslash that ends the text adds nothing.
  if (i + 1 >= text.size()) return i;
  const QChar next = text[++i];
  switch (next.unicode()) {
    case 'a': out += QLatin1Char('\a'); return i;
    case 'b': out += QLatin1Char('\b'); return i;
    case 'f': out += QLatin1Char('\f'); return i;
    case 'n': out += QLatin1Char('\n'); return i;
    case 'r': out += QLatin1Char('\r'); return i;
    case 't': out += QLatin1Char('\t'); return i;
    case 'v': out += QLatin1Char('\v'); return i;
    case '\r':
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
      return i;
    case '\n': return i;
    case 'x': {
      char32_t code = 0;
      // Takes as many hex digits as follow, and the mask keeps the low 16 bits, one UTF-16 unit:
      // \x12345 gives 0x2345.
      while (i + 1 < text.size() && hexValue(text[i + 1]) >= 0)
        code = (code * 16 + char32_t(hexValue(text[++i]))) & 0xFFFF;
      out += QChar(char16_t(code));
      return i;
    }
    default:
      if (next >= QLatin1Char('0') && next <= QLatin1Char('7')) {
        char32_t code = 0;
        // Octal, starting with the digit already in `next`: \101 gives 65, 'A'. The loop ends one
        // past the last digit, so the return steps back by one.
        while (i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('7')) {
          code = (code * 8 + char32_t(text[i++].unicode() - '0')) & 0xFFFF;
        }
        out += QChar(char16_t(code));
        return i - 1;
      }
      // Any other character stands for itself, which covers the escaped backslash and quote.
      out += next;
      return i;
  }
}

// The value after '=': texts split at commas outside quotes; blanks at an item's ends dropped
// unless quoted or escaped.
QStringList unescapedItems(QStringView text) {
  QStringList items;
  QString current;
  // How much of `current` finish() must not trim, because it came from quotes or an escape. With
  // `"a " , b` the quoted part sets it to 2; the blank after the closing quote is then chopped,
  // and the items are "a " and "b".
  qsizetype kept = 0;
  bool quoted = false;
  const auto finish = [&] {
    while (current.size() > kept && current.back().isSpace()) current.chop(1);
    items.append(std::exchange(current, QString()));
    kept = 0;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (ch == QLatin1Char('\\')) {
      i = unescapeAt(text, i, current);
      kept = current.size();
    } else if (ch == QLatin1Char('"')) {
      quoted = !quoted;
      kept = current.size();
    } else if (!quoted && ch == QLatin1Char(',')) {
      finish();
    } else if (quoted || !ch.isSpace() || current.size() > 0) {
      current += ch;
      if (quoted) kept = current.size();
    }
  }
  // Runs for an empty value too, so the result has at least one item, and "key=" reads as an empty
  // text.
  finish();
  return items;
}

// What a stored text holds: "@@" starts a text with '@', "@ByteArray(…)" is data; every other '@'
// form is a type the program never writes, and reads as absent.
std::optional<QVariant> typedItem(const QString& text) {
  if (!text.startsWith(QLatin1Char('@'))) return QVariant(text);
  if (text.startsWith(QStringLiteral("@@"))) return QVariant(text.mid(1));
  if (text.startsWith(byteArrayStart) && text.endsWith(QLatin1Char(')'))) {
    return QVariant(text.sliced(byteArrayStart.size(), text.size() - byteArrayStart.size() - 1).toLatin1());
  }
  return std::nullopt;
}

// A single item keeps its own type, so a list of one text reads back as a plain text. In a longer
// list, one item that is data or an unknown '@' form makes the whole value absent.
std::optional<QVariant> typedValue(const QStringList& items) {
  if (items.size() == 1) return typedItem(items.front());
  QStringList texts;
  for (const QString& item : items) {
    const std::optional<QVariant> typed = typedItem(item);
    if (!typed || typed->typeId() != QMetaType::QString) return std::nullopt;
    texts.append(typed->toString());
  }
  return QVariant(texts);
}

// The file's lines, a backslash keeping the character after it (a line break too), a ';' outside
// quotes starting a comment.
QList<QString> logicalLines(QStringView text) {
  QList<QString> lines;
  QString line;
  bool quoted = false;
  bool comment = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
      lines.append(std::exchange(line, QString()));
      // Quotes end with the line, so a quote left open cannot swallow the lines after it.
      quoted = comment = false;
    } else if (comment) {
      continue;
    } else if (ch == QLatin1Char('\\') && i + 1 < text.size()) {
      line += ch;
      // The pair is copied undecoded for unescapeAt() to resolve later. Taking both characters
      // here keeps an escaped quote from toggling `quoted`.
      line += text[++i];
    } else if (!quoted && ch == QLatin1Char(';')) {
      comment = true;
    } else {
      if (ch == QLatin1Char('"')) quoted = !quoted;
      line += ch;
    }
  }
  lines.append(line);
  return lines;
}

// Reverses sectionHeader(): "General" in any letter case means keys without a section, while
// "%General" is the section that really bears that name.
QString sectionName(QStringView header) {
  const QStringView name = header.trimmed();
  if (name.compare(generalSection, Qt::CaseInsensitive) == 0) return {};
  if (name.compare(QStringLiteral("%General"), Qt::CaseInsensitive) == 0) return generalSection;
  return unescapedKey(name);
}

QString sectionHeader(const QString& section) {
  if (section.isEmpty()) return generalSection;
  // Without the '%', a key "General/x" would land in the section of the ungrouped keys and read
  // back as "x".
  if (section.compare(generalSection, Qt::CaseInsensitive) == 0) return QStringLiteral("%General");
  return escapedKey(section);
}

}  // namespace

QVariantMap settingsFromText(QByteArrayView bytes) {
  QVariantMap map;
  QString section;
  for (const QString& line : logicalLines(QString::fromUtf8(bytes))) {
    const QStringView text = QStringView(line).trimmed();
    if (text.startsWith(QLatin1Char('['))) {
      const qsizetype end = text.indexOf(QLatin1Char(']'));
      // A header without its ']' takes the rest of the line as its name.
      section = sectionName(end < 0 ? text.sliced(1) : text.sliced(1, end - 1));
      continue;
    }
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    // Skips lines with no '=' and lines with nothing before it. The first '=' divides, so a value
    // may hold more of them.
    if (equals <= 0) continue;
    const QString key = unescapedKey(text.first(equals).trimmed());
    if (key.isEmpty()) continue;
    const QString fullKey = section.isEmpty() ? key : section + QLatin1Char('/') + key;
    if (std::optional<QVariant> value = typedValue(unescapedItems(text.sliced(equals + 1)))) {
      map.insert(fullKey, *value);
    } else {
      // The last line for a key wins, even when its value is unreadable: it drops what an earlier
      // line gave.
      map.remove(fullKey);
    }
  }
  return map;
}

QByteArray settingsText(const QVariantMap& values) {
  // Keys without a slash sort in among the grouped ones, so lines are gathered by section before
  // anything is written. The empty section sorts first, which puts [General] at the top when it
  // has lines.
  QMap<QString, QStringList> sections;
  for (auto it = values.begin(); it != values.end(); ++it) {
    const std::optional<QString> text = valueText(it.value());
    if (!text) continue;
    const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
    // Only the first slash divides: "a/b/c" goes under [a] as b\c, and reading joins them again
    // into "a/b/c".
    const QString section = slash < 0 ? QString() : it.key().first(slash);
    const QString name = slash < 0 ? it.key() : it.key().sliced(slash + 1);
    sections[section].append(escapedKey(name) + QLatin1Char('=') + *text);
  }
  QString out;
  for (auto it = sections.begin(); it != sections.end(); ++it) {
    if (!out.isEmpty()) out += QLatin1Char('\n');
    out += QLatin1Char('[') + sectionHeader(it.key()) + QStringLiteral("]\n");
    for (const QString& line : it.value()) out += line + QLatin1Char('\n');
  }
  return out.toUtf8();
}

}  // namespace tw
