#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace tw {

// The file's bytes when it is a regular file of at most `maxBytes`; links are followed only to
// regular files. Absent for anything else, so a FIFO or device put in a file's place is never read.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes);

}  // namespace tw
