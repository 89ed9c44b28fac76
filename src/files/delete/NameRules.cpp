/*
 * Computes the name a rename leads to from the old name and the typed one, and checks names on
 * their raw bytes. RenamedName splits both names, lets ApplyStar fill in each half and joins the
 * halves again. The helpers under ApplyStar count whole UTF-8 characters, so a tail taken from
 * valid text never starts inside one. Nothing here keeps state or tells the user anything.
 */
#include "files/delete/NameRules.h"

#include <vector>

namespace kv::files {

namespace {

// The length in bytes of the character that starts at `i`: a whole UTF-8 sequence, else 1.
qsizetype CharacterLength(const QByteArray& text, qsizetype i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The top bits of the first byte give the length; a stray continuation byte counts as 1, so a
    // walk over bytes that are not UTF-8 still moves on.
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 1;
    // Must come before the loop, which reads up to `length - 1` bytes ahead.
    if (i + length > text.size()) {
        return 1;
    }
    for (int k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

// Where each character of `text` starts.
std::vector<qsizetype> CharacterStarts(const QByteArray& text) {
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < text.size(); i += CharacterLength(text, i)) {
        starts.push_back(i);
    }
    return starts;
}

// The last `count` characters of `text`.
QByteArray LastCharacters(const QByteArray& text, qsizetype count) {
    const std::vector<qsizetype> starts = CharacterStarts(text);
    const auto total = static_cast<qsizetype>(starts.size());
    if (count <= 0) {
        return {};
    }
    if (count >= total) {
        return text;
    }
    return text.mid(starts[static_cast<std::size_t>(total - count)]);
}

qsizetype CharacterCount(const QByteArray& text) {
    return static_cast<qsizetype>(CharacterStarts(text).size());
}

struct NameParts {
    QByteArray base;
    QByteArray extension;
};

NameParts Split(const QByteArray& name) {
    // The first dot counts: "a.tar.gz" gives "a" and "tar.gz", and ".profile" has an empty base.
    const qsizetype dot = name.indexOf('.');
    if (dot < 0) {
        return {name, {}};
    }
    return {name.left(dot), name.mid(dot + 1)};
}

QByteArray ApplyStar(const QByteArray& typed, const QByteArray& original) {
    if (typed == "*") {
        return original;
    }
    const qsizetype star = typed.indexOf('*');
    if (star < 0) {
        return typed;
    }
    const QByteArray prefix = typed.left(star);
    // With "ab*" over "report", 6 - 2 = 4 closing characters give "abport". A longer prefix makes
    // the count negative, which adds nothing. Text after the star is dropped.
    return prefix + LastCharacters(original, CharacterCount(original) - CharacterCount(prefix));
}

} // namespace

QByteArray TypedName(QByteArray typed) {
    if (typed.startsWith('/')) {
        typed.remove(0, 1);
    }
    return typed;
}

// An empty name passes, so callers test for that themselves.
bool IsIllegalName(const QByteArray& name) {
    return name == "." || name == ".." || name.size() > 255 || name.contains('/') ||
           name.contains('\0') || name.contains('\r') || name.contains('\n');
}

QByteArray RenamedName(const QByteArray& from, const QByteArray& to) {
    const NameParts source = Split(from);
    const NameParts typed = Split(to);
    const QByteArray base = ApplyStar(typed.base, source.base);
    const QByteArray extension = ApplyStar(typed.extension, source.extension);
    return extension.isEmpty() ? base : base + '.' + extension;
}

} // namespace kv::files
