/*
 * Sorts files into media kinds by their extension and keeps the table of type patterns and
 * captions behind the filter lists. The free functions bring an extension to one canonical code
 * before comparing it, or widen a pattern to every spelling of its code. BuildMediaTypeTable fills
 * the rows and then the joined lists, so it has to run before the lookups have anything to give.
 * Lookups count rows from 1, while Pattern keeps 0, -1 and -2 for the joined lists.
 */
#include "shell/MediaTypes.h"

#include "platform/formats/core/MediaExtensions.h"

namespace kv::shell {

QString CanonicalExtension(const QString& extension) {
    return QString::fromStdString(formats::CanonicalExtension(extension.toStdString()));
}

QStringList ExtensionAliases(const QString& code) {
    QStringList spellings;
    for (const std::string& spelling : formats::ExtensionAliases(code.toStdString())) {
        spellings << QString::fromStdString(spelling);
    }
    return spellings;
}

MediaKind MediaKindOf(const QString& extension) {
    // The comparisons below are with upper-case codes, so they rely on the canonical form and not
    // on the spelling passed in.
    const QString ext = CanonicalExtension(extension);
    if (ext == "WAV") {
        return MediaKind::KindWave;
    }
    if (ext == "MID" || ext == "RMI") {
        return MediaKind::KindMidi;
    }
    static const QStringList images = {"BMP", "DCX", "DIB", "EPS", "GIF", "ICO",
                                       "IMG", "JPG", "PCX", "PIC", "RLE", "TGA",
                                       "TIF", "WPG", "WMF", "PNG", "WEBP"};
    if (images.contains(ext)) {
        return MediaKind::KindImage;
    }
    if (ext == "AVI" || ext == "MOV" || ext == "MPG") {
        return MediaKind::KindVideo;
    }
    if (ext == "FLC" || ext == "FLI") {
        return MediaKind::KindAnimation;
    }
    if (ext == "KVB") {
        return MediaKind::KindBatch;
    }
    return MediaKind::KindNone;
}

MediaKind MediaKindOfPath(const QString& path) {
    // The folder part is cut off first, so a dot in a folder name is not taken for an extension:
    // "/a.b/readme" gives KindNone. Without a slash the index is -1 and the whole path is the
    // name.
    const qsizetype slash = path.lastIndexOf('/');
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf('.');
    return dot < 0 ? MediaKind::KindNone : MediaKindOf(name.mid(dot + 1));
}

QString ListingPatterns(const QString& patternList) {
    QStringList pieces;
    for (const QString& raw : patternList.split(';')) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty()) {
            continue;
        }
        pieces << piece;
        // Only a plain "*.EXT" has other spellings to add. The search for a second star starts at
        // position 1, past the leading one, so "*.*" passes through as it is.
        if (piece.startsWith(QLatin1String("*.")) && !piece.contains('?') &&
            piece.indexOf('*', 1) < 0) {
            for (const QString& spelling : ExtensionAliases(piece.mid(2))) {
                pieces << QStringLiteral("*.") + spelling;
            }
        }
    }
    return pieces.join(';');
}

void MediaTypeTable::AddMediaType(const QString& pattern, const QString& caption) {
    rows_.push_back({pattern, caption});
}

void MediaTypeTable::BuildMediaTypeTable() {
    // Clearing first lets the table be built again without doubling its rows.
    rows_.clear();
    AddMediaType("*.AVI", "AVI    Video for Windows");
    AddMediaType("*.BMP", "BMP  Windows Bitmap");
    AddMediaType("*.KVB", "KVB  Kestrelvista Batch File");
    AddMediaType("*.DCX", "DCX  Intel-DCA Multi Image FAX");
    AddMediaType("*.DIB", "DIB   Windows");
    AddMediaType("*.EPS", "EPS  w/ TIFF 5.0 Image");
    AddMediaType("*.FLC", "FLC   Autodesk Animation");
    AddMediaType("*.FLI", "FLI    Autodesk Animation");
    AddMediaType("*.GIF", "GIF   CompuServe");
    AddMediaType("*.ICO", "ICO   Windows");
    AddMediaType("*.IMG", "IMG   GEM/Ventura");
    AddMediaType("*.JPG", "JPG   JPEG 24-Bit Image");
    AddMediaType("*.MID", "MID   MIDI Sequencer");
    AddMediaType("*.MOV", "MOV  Apple QuickTime");
    AddMediaType("*.MPG", "MPG  MPEG - Hardware Assisted");
    AddMediaType("*.PCX", "PCX   PC Paintbrush");
    AddMediaType("*.RLE", "RLE   Windows Run-Len. Encoded");
    AddMediaType("*.RMI", "RMI   RIFF MIDI");
    AddMediaType("*.TGA", "TGA  Truevision Targa");
    AddMediaType("*.TIF", "TIF    TIFF 5.0 Image");
    AddMediaType("*.WAV", "WAV  Wave Form");
    AddMediaType("*.WMF", "WMF  Windows Metafile");
    AddMediaType("*.WPG", "WPG  WordPerfect Graphic");
    // Today's formats come after the stored rows and before "*.*".
    AddMediaType("*.PNG", "PNG   Portable Network Graphics");
    AddMediaType("*.WEBP", "WEBP WebP Image");
    AddMediaType("*.*", "*.*       All Files");
    BuildCombinedPatterns();
}

void MediaTypeTable::BuildCombinedPatterns() {
    QString text;
    // Stops before the last row, because "*.*" in the joined list would match every file.
    for (int i = 1; i < MediaTypeCount(); ++i) {
        text += Pattern(i) + ";";
    }
    // Drops the trailing semicolon.
    combined_ = text.left(text.size() - 1);
    // The hidden lists take patterns below 120 characters, so the list is split after TIF.
    firstHalf_ = text.left(119);
    // Starts at "*.WAV". The text is 151 characters long, so 30 are taken and the last semicolon
    // stays out. Both offsets depend on the order and length of the first twenty rows.
    secondHalf_ = text.mid(120, text.size() - 121);
}

QString MediaTypeTable::Pattern(int index) const {
    if (index == 0) {
        return combined_;
    }
    if (index == -1) {
        return firstHalf_;
    }
    if (index == -2) {
        return secondHalf_;
    }
    // An index outside the table gives an empty string.
    if (index < 1 || index > MediaTypeCount()) {
        return QString();
    }
    return rows_[static_cast<std::size_t>(index - 1)].pattern;
}

QString MediaTypeTable::Caption(int index) const {
    if (index < 1 || index > MediaTypeCount()) {
        return QString();
    }
    return rows_[static_cast<std::size_t>(index - 1)].caption;
}

QString MediaTypeTable::ShortCode(int index) const {
    const QString caption = Caption(index);
    const qsizetype blank = caption.indexOf(' ');
    // The code is the caption up to its first blank, as "AVI" from the first row.
    return blank < 0 ? caption : caption.left(blank);
}

QString MediaTypeTable::FilterCaption(int index) const {
    return index == 0 ? QStringLiteral(" All Multimedia...") : Pattern(index);
}

int MediaTypeTable::LauncherPosition(int index) const {
    if (index < 1 || index >= MediaTypeCount()) {
        return 0;
    }
    // Rows after the stored ones move up by one, which leaves position kStoredMediaTypeRows + 1
    // free. The last row and indexes outside the table have already returned 0.
    return index <= kStoredMediaTypeRows ? index : index + 1;
}

} // namespace kv::shell
