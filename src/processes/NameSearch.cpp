/*
 * Answers whether a typed text occurs in a name, using an ICU string search at primary strength.
 * The constructor prepares the collator once, and matches() opens the search on the first name it
 * has to examine, then reuses it. If either step fails, a plain case-insensitive search takes
 * over, in which accents count again.
 */
#include "processes/NameSearch.h"

#include <unicode/ucol.h>
#include <unicode/usearch.h>

namespace tw {
namespace {

const UChar* units(const QString& text) { return reinterpret_cast<const UChar*>(text.utf16()); }

}  // namespace

void NameSearch::CollatorClose::operator()(UCollator* collator) const { ucol_close(collator); }
void NameSearch::SearchClose::operator()(UStringSearch* search) const { usearch_close(search); }

NameSearch::NameSearch(const QString& text, const QLocale& locale) : pattern_(text.trimmed()) {
  if (pattern_.isEmpty()) return;
  UErrorCode status = U_ZERO_ERROR;
  collator_.reset(ucol_open(locale.name().toUtf8().constData(), &status));
  if (U_FAILURE(status)) {
    collator_.reset();
    return;
  }
  ucol_setStrength(collator_.get(), UCOL_PRIMARY);
}

// search_ is declared after collator_, so it is closed first, while the collator it was opened
// from still exists.
NameSearch::~NameSearch() = default;

bool NameSearch::matches(const QString& name) const {
  if (pattern_.isEmpty()) return true;
  if (name.isEmpty()) return false;
  // Without a collator for the locale, case is still ignored.
  if (!collator_) return name.contains(pattern_, Qt::CaseInsensitive);
  UErrorCode status = U_ZERO_ERROR;
  if (!search_) {
    search_.reset(usearch_openFromCollator(units(pattern_), int32_t(pattern_.size()), units(name), int32_t(name.size()),
                                           collator_.get(), nullptr, &status));
  } else {
    usearch_setText(search_.get(), units(name), int32_t(name.size()), &status);
  }
  // Dropping the failed search makes the next call open a new one.
  if (U_FAILURE(status) || !search_) {
    search_.reset();
    return name.contains(pattern_, Qt::CaseInsensitive);
  }
  return usearch_first(search_.get(), &status) != USEARCH_DONE && U_SUCCESS(status);
}

}  // namespace tw
