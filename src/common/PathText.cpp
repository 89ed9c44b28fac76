/*
 * Turns paths and byte counts into short display text. Both functions are pure: ShortenPath only
 * cuts and joins its input, and FormatSize picks a unit and leaves rounding and grouping to
 * FormatPattern.
 */
#include "common/PathText.h"

#include "common/NumberFormat.h"

namespace kv::common {

namespace {

constexpr qsizetype kLongestWholePath = 40;
constexpr qsizetype kFirstCutFrom = 14; // character 15, counted from 0
constexpr qint64 kLargestInKilobytes = 1'024'000'000;

} // namespace

QString ShortenPath(QStringView path) {
    if (path.size() <= kLongestWholePath) {
        return path.toString();
    }
    const qsizetype first = path.indexOf(u'/', kFirstCutFrom);
    const qsizetype last = path.lastIndexOf(u'/');
    // The guard matters at last == 0: lastIndexOf reads a start of -1 as the last character and
    // would search the whole path again.
    const qsizetype secondLast = last > 0 ? path.lastIndexOf(u'/', last - 1) : -1;
    if (first < 0 || secondLast < 0 || first >= secondLast) {
        return path.toString();
    }
    QString shortened = path.first(first + 1).toString();
    shortened += QStringLiteral("...");
    shortened += path.sliced(secondLast);
    if (shortened.size() > path.size()) {
        return path.toString();
    }
    return shortened;
}

QString FormatSize(qint64 bytes) {
    // Exactly 1,024,000,000 bytes is still "1,000,000KB"; one byte more is "977MB".
    if (bytes > kLargestInKilobytes) {
        return FormatPattern(static_cast<double>(bytes) / 1'048'576.0, u"###,###,###") +
               QStringLiteral("MB");
    }
    return FormatPattern(static_cast<double>(bytes) / 1024.0, u"###,###") + QStringLiteral("KB");
}

} // namespace kv::common
