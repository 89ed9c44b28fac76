#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace kv::shell {

// How a file is shown, played and timed, decided by its extension.
enum class MediaKind {
    KindNone = 0,
    KindWave = 6,
    KindMidi = 7,
    KindImage = 8,
    KindVideo = 9,
    KindAnimation = 10,
    KindBatch = 11,
};

// The extension in upper case with the longer spellings of a type given as the type's own
// code ("jpeg", "JFIF" -> "JPG"; "tiff" -> "TIF"; "qt" -> "MOV"); any other extension is
// returned in upper case. Accepts the extension with or without its dot, or a file name.
// The table is formats::CanonicalExtension's, shared with the layers below.
QString CanonicalExtension(const QString& extension);
// The other spellings of the type whose code is `code` ("JPG" -> JPEG, JPE, JFIF, JIF).
QStringList ExtensionAliases(const QString& code);

// The extension in any case, with or without the leading dot, or a whole file name; long
// spellings count as their type's code.
MediaKind MediaKindOf(const QString& extension);
// The kind of a path by the text after its last dot.
MediaKind MediaKindOfPath(const QString& path);

// A pattern list as the file listing matches it: every "*.CODE" piece is followed by the
// pieces of its other spellings ("*.JPG" also lists "*.JPEG;*.JPE;..."). The patterns the
// table stores and shows stay as they are.
QString ListingPatterns(const QString& patternList);

struct MediaType {
    QString pattern;
    QString caption;
};

// The fixed, ordered list of file types. Row 1 is the first entry; rows 1-23 are referenced by
// stored settings and must never move. Rows added for today's formats follow them, and "*.*"
// stays the last row. Row 0 is the combined pattern, rows -1 and -2 its halves.
class MediaTypeTable {
public:
    MediaTypeTable() { BuildMediaTypeTable(); }

    void AddMediaType(const QString& pattern, const QString& caption);
    void BuildMediaTypeTable();

    int MediaTypeCount() const { return static_cast<int>(rows_.size()); }
    // Row `index`: 1 to MediaTypeCount(); 0, -1 and -2 give the combined patterns.
    QString Pattern(int index) const;
    QString Caption(int index) const;
    // The type's code at the start of its caption: "AVI", "*.*", "WEBP".
    QString ShortCode(int index) const;

    // The pattern of media filter list entry `index` (0 = combined, 1-MediaTypeCount = rows).
    QString FilterPattern(int index) const { return Pattern(index); }
    // " All Multimedia..." for entry 0, else the row's pattern, for the main window caption.
    QString FilterCaption(int index) const;

    // The position of a row's digit in [LAUNCHER] Init and the number of its "Prog" key:
    // the row itself for the stored rows 1-23, one more for the rows after them (position 24
    // is a stored digit nobody reads), 0 for "*.*" and for indexes outside the table.
    int LauncherPosition(int index) const;

private:
    void BuildCombinedPatterns();

    std::vector<MediaType> rows_;
    QString combined_;
    QString firstHalf_;
    QString secondHalf_;
};

// Rows whose positions stored settings refer to.
inline constexpr int kStoredMediaTypeRows = 23;

inline const QString kAllMultiMediaElements = QStringLiteral("All MultiMedia Elements");

} // namespace kv::shell
