/*
 * Builds the lines of an information text, label, tabs and value in one string, and joins them
 * with line ends between, not after the last.
 */
#include "common/InfoText.h"

namespace kv::common {

QString InfoLine(QStringView label, int tabs, QStringView value) {
    const qsizetype tabCount = tabs > 0 ? tabs : 0;
    QString line;
    line.reserve(label.size() + tabCount + value.size());
    line += label;
    line += QString(tabCount, QLatin1Char('\t'));
    line += value;
    return line;
}

QString JoinInfoLines(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace kv::common
