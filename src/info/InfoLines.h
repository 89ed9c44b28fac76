#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv::info {

// The information panel's line table, shared by every information routine: lines 0 to 30
// at the start of each fill, more on demand, and the index of the last line to show.
class InfoLines {
public:
    static constexpr int kFirstLast = 30;

    InfoLines() { Redimension(); }

    // Back to lines 0 to 30, all empty; the last line to show is 3 again.
    void Redimension();

    // The line at `index`, the table grown (keeping its contents) when it is shorter.
    // A negative index is taken as line 0.
    QString& operator[](int index);
    // An empty text for a line beyond the table.
    QString Line(int index) const;
    int Count() const { return static_cast<int>(lines_.size()); }

    int InfoLastLine = 3;

private:
    QStringList lines_;
};

// The facts of the common block, gathered from the file system by the caller.
struct CommonFacts {
    QString fileName;                   // CurrentFileName
    QString dir;                        // CurrentDir, ending in "/"
    std::optional<qint64> size;         // nullopt when the file could not be read
    std::optional<QDateTime> lastWrite; // nullopt when the file could not be read
};

// Writes lines 0 to 5 (name, path, size, last change, an empty line, the specifications
// heading). A file that could no longer be read shows "N/A" for its size and date, the size
// line saying why, so the fill goes on.
void CommonBlockLines(InfoLines& lines, const CommonFacts& facts,
                      const QLocale& locale = QLocale::system());

// The texts that make up the panel for lines 0 to lastLine, lines joined with CR LF: one
// piece when lastLine is at most 7; otherwise lines 0 to 7, then every further seven lines
// (8 to 14, 15 to 21, ...) as one piece each, every line of those preceded by CR LF, to be
// appended in turn.
QStringList JoinGroups(const InfoLines& lines, int lastLine);

} // namespace kv::info
