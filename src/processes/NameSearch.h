#pragma once

#include <QLocale>
#include <QString>
#include <memory>

struct UCollator;
struct UStringSearch;

namespace tw {

// Finds a typed text inside names the way a person expects in their language: "cafe" finds
// "Café" and "CAFE agent". Differences of case and accents are ignored by comparing at the
// collation's primary strength, which QCollator cannot be set to.
class NameSearch {
 public:
  // `text` is trimmed; a text that is empty then matches every name.
  NameSearch(const QString& text, const QLocale& locale);
  ~NameSearch();
  NameSearch(const NameSearch&) = delete;
  NameSearch& operator=(const NameSearch&) = delete;

  bool isEmpty() const { return pattern_.isEmpty(); }
  bool matches(const QString& name) const;

 private:
  struct CollatorClose {
    void operator()(UCollator* collator) const;
  };
  struct SearchClose {
    void operator()(UStringSearch* search) const;
  };

  QString pattern_;
  std::unique_ptr<UCollator, CollatorClose> collator_;
  // Opened on the first name and pointed at each later one.
  mutable std::unique_ptr<UStringSearch, SearchClose> search_;
};

}  // namespace tw
