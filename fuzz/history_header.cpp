// The first bytes of whatever file sits where the history file should be.
#include "FuzzInput.h"
#include "history/file/HistoryFileHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray input = tw::fuzz::bytes(data, size);
  tw::HistoryFileHeader::parse(input.first(std::min<qsizetype>(input.size(), 108)), input.size());
  // A file whose header claims more or fewer pages than it holds.
  tw::HistoryFileHeader::parse(input, 0);
  tw::HistoryFileHeader::parse(input, std::int64_t(1) << 40);
  return 0;
}
