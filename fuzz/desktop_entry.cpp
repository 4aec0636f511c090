// A desktop entry from any data folder, in the locale's and the plain form, and its Exec and TryExec
// lines split as the process recognition splits them.
#include "FuzzInput.h"
#include "platform/linux/DesktopCategories.h"
#include "platform/linux/DesktopEntry.h"

namespace {

void splitExec(const QString& exec) {
  tw::execArguments(exec);
  tw::execCommandWithoutFieldCodes(exec);
  tw::execProgram(exec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray input = tw::fuzz::bytes(data, size);
  for (const QString& locale : {QString(), QStringLiteral("sr_RS@latin")}) {
    const std::optional<tw::DesktopEntry> entry = tw::parseDesktopEntry(input, locale);
    if (!entry) continue;
    splitExec(entry->exec);
    splitExec(entry->tryExec);
    tw::declaredCategoryOfDesktopCategories(entry->categories);
  }
  splitExec(QString::fromUtf8(input));
  return 0;
}
