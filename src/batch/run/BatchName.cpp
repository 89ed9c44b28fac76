/*
 * Turns an old file name into a new one in steps that the caller runs in order. MakeBatchName
 * splits the name and applies the patterns, ApplyCounter then works the counter text into one of
 * the two parts, and CheckBatchName judges the joined result. The base and extension stay apart in
 * the record so that the counter step can still shorten either one. Lengths are counted in bytes,
 * and cuts in long names fall between UTF-8 characters.
 */
#include "batch/run/BatchName.h"

#include "batch/options/BatchOptions.h"

#include <algorithm>

namespace kv::batch {

namespace {

constexpr qsizetype kShortBase = 8;
constexpr qsizetype kShortExtension = 3;

// UTF-8 bytes after a character's first have the form 10xxxxxx.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The last `count` bytes of `text`, starting at a character's first byte.
QByteArray TailBytes(const QByteArray& text, qsizetype count) {
    if (count <= 0) {
        return {};
    }
    // Moving forward to a first byte can make the result shorter than asked: the last 1 byte of a
    // two-byte character gives nothing.
    qsizetype from = std::max<qsizetype>(text.size() - count, 0);
    while (from < text.size() && IsContinuationByte(text[from])) {
        ++from;
    }
    return text.mid(from);
}

// A pattern applied to an old part: "*" alone keeps it, text before "*" is kept in front of
// the old part's tail (the result as long as the old part), a pattern without "*" replaces it.
QByteArray ApplyPattern(const QByteArray& pattern, const QByteArray& old) {
    const qsizetype star = pattern.indexOf('*');
    if (star < 0) {
        return pattern;
    }
    if (pattern.size() == 1) {
        return old;
    }
    const QByteArray head = pattern.left(star);
    // "new*" on "picture" keeps 7 - 3 = 4 bytes of the old part and gives "newture". A head as
    // long as the old part or longer stands alone, and text after the "*" is ignored.
    return head + TailBytes(old, old.size() - head.size());
}

bool HasIllegalByte(const QByteArray& name) {
    return name.contains('/') || name.contains('\0') || name.contains('\r') || name.contains('\n');
}

bool HasShortNameForbiddenByte(const QByteArray& name) {
    // The range from ';' to '?' covers ; < = > and ?. Bytes of non-ASCII characters match nothing
    // here, whether char is signed or not.
    return std::any_of(name.begin(), name.end(), [](char c) {
        return (c >= ';' && c <= '?') || c == '[' || c == ']' || c == ' ';
    });
}

bool HasSaveAsExtension(const QByteArray& name) {
    // Upper-casing makes the test ignore case, so ".jpg" passes; a name ending in ".tiff" yields
    // "TIFF" and fails.
    const QByteArray last = name.right(4).toUpper();
    for (const char* extension : {".BMP", ".EPS", ".GIF", ".JPG", ".PCX", ".TIF"}) {
        if (last == extension) {
            return true;
        }
    }
    return false;
}

NameVerdict Refused(const QString& message = {}) {
    return {true, message};
}

// The whole long name within 255 bytes: the base gives way first.
void FitLongName(NameRecord* record) {
    // The dot counts too: a 3-byte extension leaves 255 - 4 = 251 bytes for the base. Room can
    // fall below 0 with a very long extension, and the base then becomes empty.
    const qsizetype room =
        kLongNameBytes - (record->extension.isEmpty() ? 0 : record->extension.size() + 1);
    if (record->base.size() > room) {
        record->base = CutToBytes(record->base, std::max<qsizetype>(room, 0));
    }
}

} // namespace

QByteArray CutToBytes(const QByteArray& text, qsizetype bytes) {
    if (text.size() <= bytes) {
        return text;
    }
    qsizetype end = std::max<qsizetype>(bytes, 0);
    // text[end] is the first byte dropped; if it continues a character, the cut moves back to that
    // character's start. A two-byte character after "a", cut to 2 bytes, leaves "a".
    while (end > 0 && IsContinuationByte(text[end])) {
        --end;
    }
    return text.left(end);
}

QByteArray JoinName(const QByteArray& base, const QByteArray& extension) {
    return extension.isEmpty() ? base : base + '.' + extension;
}

NameVerdict CheckBatchName(const QByteArray& name, bool extensionTest, bool longNames) {
    if (name.isEmpty()) {
        return Refused(QStringLiteral("No File name choosen."));
    }
    if (HasIllegalByte(name) || name == "." || name == "..") {
        return Refused(QStringLiteral("That file name is illegal."));
    }
    if (longNames) {
        if (name.size() > kLongNameBytes) {
            return Refused(QStringLiteral("FileName too long"));
        }
    } else {
        if (HasShortNameForbiddenByte(name)) {
            return Refused();
        }
        const qsizetype dot = name.indexOf('.');
        if (dot < 0) {
            // Without a dot the name must still be an 8-character one.
            return name.size() <= kShortBase ? NameVerdict{}
                                             : Refused(QStringLiteral("FileName too long"));
        }
        if (name.indexOf('.', dot + 1) >= 0 || name.size() < 5) {
            return Refused();
        }
        if (dot > kShortBase) {
            return Refused(QStringLiteral("FileName too long"));
        }
    }
    if (extensionTest && !HasSaveAsExtension(name)) {
        return Refused();
    }
    return {};
}

NameRecord MakeBatchName(const QByteArray& fileName, const NameRules& rules) {
    NameRecord record;
    const qsizetype dot = rules.longNames ? fileName.lastIndexOf('.') : fileName.indexOf('.');
    // In 8.3 mode a leading dot gives an empty base and the rest as extension. The first dot
    // splits there, so "a.b.c" keeps "b.c" as its extension and the second dot is left for
    // CheckBatchName to refuse.
    if (dot > 0 || (dot == 0 && !rules.longNames)) {
        record.base = fileName.left(dot);
        record.extension = fileName.mid(dot + 1);
    } else {
        record.base = fileName; // a leading dot is part of a long name
    }
    if (rules.useBasePattern) {
        record.base = ApplyPattern(rules.basePattern, record.base);
    }
    if (rules.saveAs) {
        record.extension = rules.formatExtension;
    } else if (rules.extensionMode == kNoExtension) {
        record.extension.clear();
    } else if (rules.extensionMode == kExtensionPattern) {
        record.extension = ApplyPattern(rules.extensionPattern, record.extension);
    }
    if (rules.longNames) {
        FitLongName(&record);
    }
    record.newName = JoinName(record.base, record.extension);
    return record;
}

bool ApplyCounter(const QByteArray& counter, bool inName, const NameRules& rules,
                  NameRecord* record) {
    const qsizetype width = counter.size();
    // Work is done on a copy, so a counter that does not fit changes nothing in the record but its
    // error.
    NameRecord changed = *record;
    // Save-as keeps the format's extension: its counter goes into the name.
    if (inName || rules.saveAs) {
        const qsizetype limit =
            rules.longNames
                ? kLongNameBytes - (changed.extension.isEmpty() ? 0 : changed.extension.size() + 1)
                : kShortBase;
        if (width > limit) {
            record->error = QStringLiteral("Final Value is too large for a File Name.");
            return true;
        }
        // The counter is kept whole and the base gives way: with 8.3 names "HOLIDAYS" and "001"
        // become "HOLID001". A counter as wide as the limit replaces the base entirely.
        if (changed.base.size() + width > limit) {
            changed.base = CutToBytes(changed.base, limit - width);
        }
        changed.base += counter;
    } else {
        if (!rules.longNames && width > kShortExtension) {
            record->error = QStringLiteral("Final Value is too large for an Extension.");
            return true;
        }
        // The end of the extension gives way to the counter: "JPG" with "01" becomes "J01", and a
        // three-character counter replaces it.
        if (!rules.longNames && changed.extension.size() + width > kShortExtension) {
            changed.extension = changed.extension.left(kShortExtension - width);
        }
        changed.extension =
            width == kShortExtension && !rules.longNames ? counter : changed.extension + counter;
        if (rules.longNames) {
            if (changed.extension.size() + 1 > kLongNameBytes) {
                record->error = QStringLiteral("Final Value is too large for an Extension.");
                return true;
            }
            // The longer extension leaves less room, so the base is fitted again before the parts
            // are joined.
            FitLongName(&changed);
        }
    }
    changed.newName = JoinName(changed.base, changed.extension);
    changed.error.clear();
    *record = changed;
    return false;
}

} // namespace kv::batch
