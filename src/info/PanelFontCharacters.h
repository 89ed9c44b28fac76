#pragma once

#include <vector>

namespace kv::info {

// The characters whose widths in the panel font are kept in a table, in ascending order:
// printable Latin-1 but the soft hyphen, Latin Extended-A and the common typographic marks.
inline std::vector<char16_t> PanelFontCharacters() {
    std::vector<char16_t> characters;
    for (char16_t c = 0x20; c <= 0x7E; ++c) {
        characters.push_back(c);
    }
    // Not the soft hyphen, whose width depends on where the line breaks.
    for (char16_t c = 0xA0; c <= 0x17F; ++c) {
        if (c != 0xAD) {
            characters.push_back(c);
        }
    }
    for (const char16_t c : {u'\u2013', u'\u2014', u'\u2018', u'\u2019', u'\u201C', u'\u201D',
                             u'\u2022', u'\u2026', u'\u20AC', u'\u2122'}) {
        characters.push_back(c);
    }
    return characters;
}

} // namespace kv::info
