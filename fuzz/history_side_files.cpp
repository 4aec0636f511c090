// A -journal or -wal found beside the history file: the input is the file's first 108 bytes, then
// the side file, checked as either (the file's header says which one it may own).
#include <QBuffer>

#include "FuzzInput.h"
#include "history/file/HistoryFileHeader.h"
#include "history/file/HistorySideFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QByteArray input = tw::fuzz::bytes(data, size);
  const QByteArray fileStart = input.first(std::min<qsizetype>(input.size(), 108));
  QByteArray sideFile = input.sliced(fileStart.size());
  const tw::HistoryFileHeader header = tw::HistoryFileHeader::parse(fileStart, 1 << 20);
  QBuffer buffer(&sideFile);
  buffer.open(QIODevice::ReadOnly);
  tw::HistorySideFiles::ownsJournal(buffer, header);
  tw::HistorySideFiles::ownsWal(buffer, header);
  return 0;
}
