#include "info/InfoLines.h"

#include "common/DateTimeText.h"
#include "common/InfoText.h"
#include "common/NumberFormat.h"
#include "common/PathText.h"

namespace kv::info {

namespace {

constexpr int kOnePieceLast = 7;
constexpr int kGroupSize = 7;
const QString kLineBreak = QStringLiteral("\r\n");

} // namespace

void InfoLines::Redimension() {
    lines_ = QStringList(kFirstLast + 1);
    InfoLastLine = 3;
}

QString& InfoLines::operator[](int index) {
    index = std::max(index, 0);
    if (index >= lines_.size()) {
        // Growing can move the strings, so a reference returned earlier must not be used after a
        // call with an index beyond the table.
        lines_.resize(index + 1);
    }
    return lines_[index];
}

QString InfoLines::Line(int index) const {
    return index >= 0 && index < lines_.size() ? lines_[index] : QString();
}

void CommonBlockLines(InfoLines& lines, const CommonFacts& facts, const QLocale& locale) {
    using common::InfoLine;
    lines[0] = InfoLine(u"File Name: ", 2, facts.fileName);

    // The directory without its closing separator; a root keeps its "/", which is all of it.
    QString dir = facts.dir;
    if (dir.size() > 1 && dir.endsWith(u'/')) {
        dir.chop(1);
    }
    lines[1] = InfoLine(u"Path: ", 3, common::ShortenPath(dir));

    const QString size = facts.size ? common::FormatPattern(*facts.size, u"###,###,###,##0") +
                                          QStringLiteral(" bytes")
                                    : QStringLiteral("N/A (the file can no longer be read)");
    lines[2] = InfoLine(u"File Size: ", 3, size);

    QString when = QStringLiteral("N/A");
    if (facts.lastWrite && facts.lastWrite->isValid()) {
        when = common::LongDateText(facts.lastWrite->date(), locale) + QStringLiteral(", ") +
               common::TimeText(facts.lastWrite->time(), locale);
    }
    lines[3] = InfoLine(u"Last Change: ", 2, when);
    // This line and the next lie past the InfoLastLine of 3 that Redimension sets, so they count
    // as shown only once a routine raises it.
    lines[4] = QString();
    lines[5] = InfoLine(u"", 2, u"- File Specifications -");
}

QStringList JoinGroups(const InfoLines& lines, int lastLine) {
    QStringList pieces;
    QString piece = lines.Line(0);
    const int firstEnd = std::min(lastLine, kOnePieceLast);
    for (int i = 1; i <= firstEnd; ++i) {
        piece += kLineBreak + lines.Line(i);
    }
    pieces.push_back(piece);
    for (int start = kOnePieceLast + 1; start <= lastLine; start += kGroupSize) {
        piece.clear();
        const int end = std::min(lastLine, start + kGroupSize - 1);
        for (int i = start; i <= end; ++i) {
            piece += kLineBreak + lines.Line(i);
        }
        pieces.push_back(piece);
    }
    return pieces;
}

} // namespace kv::info
