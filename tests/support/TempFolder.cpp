/*
 * Throws on construction when the temporary folder could not be created.
 */
#include "support/TempFolder.h"

#include <stdexcept>

namespace tw::test {

TempFolder::TempFolder() {
  if (!dir_.isValid()) throw std::runtime_error("cannot create a temporary folder");
}

}  // namespace tw::test
