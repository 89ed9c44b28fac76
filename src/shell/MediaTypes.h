#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kv::shell {

// How a file is shown, played and timed, decided by its three-letter extension.
enum class MediaKind {
    KindNone = 0,
    KindWave = 6,
    KindMidi = 7,
    KindImage = 8,
    KindVideo = 9,
    KindAnimation = 10,
    KindBatch = 11,
};

// The extension in any case, with or without the leading dot, or a whole file name.
MediaKind MediaKindOf(const QString& extension);
// The kind of a path by the text after its last dot.
MediaKind MediaKindOfPath(const QString& path);

struct MediaType {
    QString pattern;
    QString caption;
};

// The fixed, ordered list of file types. Row 1 is the first entry; rows 1-23 are referenced by
// stored settings and must never move. Row 0 is the combined pattern, rows -1 and -2 its halves.
class MediaTypeTable {
public:
    MediaTypeTable() { BuildMediaTypeTable(); }

    void AddMediaType(const QString& pattern, const QString& caption);
    void BuildMediaTypeTable();

    int MediaTypeCount() const { return static_cast<int>(rows_.size()); }
    // Row `index`: 1 to MediaTypeCount(); 0, -1 and -2 give the combined patterns.
    QString Pattern(int index) const;
    QString Caption(int index) const;
    // The first three characters of a caption.
    QString ShortCode(int index) const { return Caption(index).left(3); }

    // The pattern of media filter list entry `index` (0 = combined, 1-24 = rows).
    QString FilterPattern(int index) const { return Pattern(index); }
    // " All Multimedia..." for entry 0, else the row's pattern, for the main window caption.
    QString FilterCaption(int index) const;

private:
    void BuildCombinedPatterns();

    std::vector<MediaType> rows_;
    QString combined_;
    QString firstHalf_;
    QString secondHalf_;
};

inline const QString kAllMultiMediaElements = QStringLiteral("All MultiMedia Elements");

} // namespace kv::shell
