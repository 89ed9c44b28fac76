#pragma once

#include <QString>
#include <QStringView>

namespace kv::common {

// A path for captions and messages: up to 40 characters it stands whole; a longer one
// keeps its beginning through the first "/" at or after character 15, then "...", then
// its end from the second-last "/". When those two pieces would meet or overlap the
// path stands whole, so the text is never longer than the path.
QString ShortenPath(QStringView path);

// A byte count in the units of the drive line: above 1,024,000,000 bytes in MB
// ("###,###,###"), otherwise in KB ("###,###"). Zero bytes (and anything under half a
// kilobyte) gives an empty number, "KB"; callers write "0KB" themselves where it shows.
QString FormatSize(qint64 bytes);

} // namespace kv::common
