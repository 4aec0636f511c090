/*
 * Reads the app id, name and install folder from the text of a Steam app manifest. Tokens cuts the
 * text into braces and strings, and the parser pulls them one at a time, taking key and value in
 * pairs inside the root block. Nested blocks are passed over, and broken structure or an unusable
 * id or folder gives no result.
 */
#include "platform/linux/SteamAppManifest.h"

#include <QByteArray>

namespace tw {
namespace {

// The tokens of the text: braces, and strings quoted or not; "//" comments and the platform
// conditions in square brackets are skipped.
class Tokens {
 public:
  explicit Tokens(QByteArrayView text) : text_(text) {}

  enum class Kind { end, open, close, string };
  struct Token {
    Kind kind = Kind::end;
    QByteArray text;
  };

  Token next() {
    for (;;) {
      while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
      // The default token has kind end, so each further call at the end of the text gives end
      // again.
      if (at_ >= text_.size()) return {};
      const char c = text_[at_];
      if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        continue;
      }
      if (c == '{' || c == '}') {
        ++at_;
        return {c == '{' ? Kind::open : Kind::close, {}};
      }
      if (c == '"') return quoted();
      // The character here is no space, quote or brace, so at least one is taken and the loop
      // moves on even when a condition is dropped.
      Token bare{Kind::string, {}};
      while (at_ < text_.size() && !isSpace(text_[at_]) && text_[at_] != '"' && text_[at_] != '{' && text_[at_] != '}')
        bare.text.append(text_[at_++]);
      if (!bare.text.startsWith('[')) return bare;
    }
  }

 private:
  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  Token quoted() {
    Token token{Kind::string, {}};
    ++at_;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      // An escaped character other than n and t stands for itself, so \" puts a quote in the
      // string without ending it.
      if (c == '\\' && at_ < text_.size()) {
        c = text_[at_++];
        if (c == 'n') c = '\n';
        if (c == 't') c = '\t';
      }
      token.text.append(c);
    }
    // An unclosed string ends the text.
    if (at_ >= text_.size()) return {};
    ++at_;
    return token;
  }

  QByteArrayView text_;
  qsizetype at_ = 0;
};

bool isNumber(const QByteArray& text) {
  // Twenty digits is the length of the largest unsigned 64-bit number; the id stays text, so its
  // value is not checked against that range.
  if (text.isEmpty() || text.size() > 20) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The folder must be a single path component: "Game" passes, while "a/b" and ".." do not.
bool isFolderName(const QByteArray& text) {
  return !text.isEmpty() && text != "." && text != ".." && !text.contains('/') && !text.contains('\0');
}

}  // namespace

std::optional<SteamAppManifest> parseSteamAppManifest(QByteArrayView text) {
  using Kind = Tokens::Kind;
  Tokens tokens(text);
  const Tokens::Token root = tokens.next();
  if (root.kind != Kind::string || root.text.compare("AppState", Qt::CaseInsensitive) != 0) return std::nullopt;
  if (tokens.next().kind != Kind::open) return std::nullopt;

  QByteArray appId;
  QByteArray name;
  QByteArray installDir;
  for (;;) {
    const Tokens::Token key = tokens.next();
    if (key.kind == Kind::close) break;
    // The end of the text lands here too, so a root block without its closing brace is refused.
    if (key.kind != Kind::string) return std::nullopt;
    const Tokens::Token value = tokens.next();
    if (value.kind == Kind::open) {
      // A block of its own (depots, user settings): skipped whole.
      for (int depth = 1; depth > 0;) {
        // For { "a" { } } the depth goes 1, 2, 1, 0. A "name" key inside such a block never
        // replaces the one of the root.
        const Kind kind = tokens.next().kind;
        if (kind == Kind::end) return std::nullopt;
        if (kind == Kind::open) ++depth;
        if (kind == Kind::close) --depth;
      }
      continue;
    }
    if (value.kind != Kind::string) return std::nullopt;
    // Keys are compared without regard to case, as Steam reads them.
    if (key.text.compare("appid", Qt::CaseInsensitive) == 0) appId = value.text;
    // A repeated key overwrites the earlier value, so the last one counts.
    if (key.text.compare("name", Qt::CaseInsensitive) == 0) name = value.text;
    if (key.text.compare("installdir", Qt::CaseInsensitive) == 0) installDir = value.text;
  }
  // The name may be missing and is then empty; the id and the folder are required.
  if (!isNumber(appId) || !isFolderName(installDir)) return std::nullopt;
  return SteamAppManifest{QString::fromLatin1(appId), QString::fromUtf8(name), QString::fromUtf8(installDir)};
}

}  // namespace tw
