/*
 * Writes a user's override to JSON, reads it back, and brings an alias into its stored form.
 * toJson writes the set members as they are, and fromJson accepts or refuses an object as a whole,
 * so one bad member discards the others too. Neither of them normalizes the alias; that is a
 * separate step through normalizedAlias.
 */
#include "processes/ProgramOverride.h"

#include <QTextBoundaryFinder>

namespace tw {
namespace {

constexpr qsizetype maxAliasCharacters = 40;

const QLatin1StringView aliasKey("alias");
const QLatin1StringView categoryKey("category");
const QLatin1StringView utilityKey("utility");

bool isLineBreak(QChar c) {
  switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
  }
}

// Every line break, CR LF counted once, becomes a single space.
QString joinLines(const QString& text) {
  QString joined;
  joined.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (!isLineBreak(c)) {
      joined.append(c);
      continue;
    }
    // The LF after a CR is skipped here, so "a\r\nb" becomes "a b", while "a\n\nb" holds two
    // breaks and gets two spaces.
    if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
    joined.append(u' ');
  }
  return joined;
}

// Characters as the user sees them, so an emoji or an accented letter is never cut in half.
QString firstCharacters(const QString& text, qsizetype count) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype kept = 0;
  while (kept < count) {
    // No further boundary means the text has fewer than `count` characters, so it is returned
    // whole.
    if (finder.toNextBoundary() < 0) return text;
    ++kept;
  }
  // The position counts UTF-16 units, not characters: 40 emoji of two units each keep 80 units.
  return text.left(finder.position());
}

}  // namespace

std::optional<QString> ProgramOverride::normalizedAlias(const std::optional<QString>& alias) {
  if (!alias) return std::nullopt;
  const QString trimmed = joinLines(*alias).trimmed();
  // Checking before the cut is enough: the text now starts with a character that is not a space,
  // so cutting and trimming again cannot empty it.
  if (trimmed.isEmpty()) return std::nullopt;
  // Trimmed again after the cut, which may end on a space: a stored alias must read back as itself.
  return firstCharacters(trimmed, maxAliasCharacters).trimmed();
}

QJsonObject ProgramOverride::toJson() const {
  QJsonObject json;
  if (alias) json.insert(aliasKey, *alias);
  if (category) json.insert(categoryKey, rawValue(*category));
  // The test is for presence, not for the value: a utility mark of false is written and stays
  // distinct from an unset one.
  if (utility) json.insert(utilityKey, *utility);
  return json;
}

std::optional<ProgramOverride> ProgramOverride::fromJson(const QJsonValue& json) {
  if (!json.isObject()) return std::nullopt;
  const QJsonObject object = json.toObject();
  ProgramOverride decoded;

  const QJsonValue alias = object.value(aliasKey);
  if (alias.isString()) {
    decoded.alias = alias.toString();
  } else if (!alias.isUndefined() && !alias.isNull()) {
    return std::nullopt;
  }

  const QJsonValue category = object.value(categoryKey);
  if (category.isString()) {
    decoded.category = parseWorkflowCategory(category.toString());
    // Without this check an unknown category would pass as an unset one. The raw value "none" is
    // known and decodes to a set category.
    if (!decoded.category) return std::nullopt;
  } else if (!category.isUndefined() && !category.isNull()) {
    return std::nullopt;
  }

  const QJsonValue utility = object.value(utilityKey);
  if (utility.isBool()) {
    decoded.utility = utility.toBool();
  } else if (!utility.isUndefined() && !utility.isNull()) {
    return std::nullopt;
  }
  return decoded;
}

}  // namespace tw
