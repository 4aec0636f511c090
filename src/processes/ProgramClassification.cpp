/*
 * Lays the user's override over the catalogue's answer, keeping that answer in automatic whichever
 * of the two wins.
 */
#include "processes/ProgramClassification.h"

#include "processes/ProgramCatalogue.h"

namespace tw {

ProgramClassification ProgramClassification::make(const AppIdentity& app, const std::optional<ProgramHint>& hint,
                                                  const std::optional<ProgramOverride>& override) {
  ProgramClassification result;
  result.automatic = ProgramCatalogue::recognize(app.id, app.name, hint);
  // A utility value of false counts like an unset one: by itself it doesn't cancel the catalogue's
  // utility mark, whereas a chosen category does.
  if (override && override->utility.value_or(false)) {
    result.source = RecognitionSource::user;
    result.isUtility = true;
  } else if (override && override->category) {
    result.category = *override->category;
    result.source = RecognitionSource::user;
  } else if (result.automatic) {
    result.category = result.automatic->category;
    result.source = result.automatic->source;
    result.isUtility = result.automatic->isUtility;
  }
  return result;
}

}  // namespace tw
