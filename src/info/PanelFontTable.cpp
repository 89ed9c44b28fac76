/*
 * Works out the pixel width of a text from built-in tables, without asking a font. The text is cut
 * from left to right into units, a unit being a ligature or a single character; each adds its
 * advance, plus an adjustment for the pair it forms with the unit before it. Units are numbered
 * with the characters first and the ligatures after them, and the advance and pair tables must
 * follow that same numbering.
 */
#include "info/PanelFontTable.h"

#include "info/PanelFontCharacters.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace kv::info {

namespace {

// `first` and `second` are unit numbers as UnitAt gives them; `adjustment` is in 64ths of a pixel.
struct PanelFontPair {
    int first;
    int second;
    int adjustment;
};

#include "PanelFontTableData.inc"

const std::vector<char16_t>& Characters() {
    static const std::vector<char16_t> characters = PanelFontCharacters();
    return characters;
}

// The unit of the table that starts at `at`: the longest ligature there, else the character;
// -1 when the character is not in the table. `length` receives the characters it covers.
int UnitAt(QStringView text, qsizetype at, qsizetype& length) {
    const auto& characters = Characters();
    // A null pointer ends the list and the first match wins, so a longer ligature must stand
    // before a shorter one that begins the same way.
    for (int i = 0; kPanelFontLigatures[i] != nullptr; ++i) {
        const QStringView ligature(kPanelFontLigatures[i]);
        if (text.sliced(at).startsWith(ligature)) {
            length = ligature.size();
            return static_cast<int>(characters.size()) + i;
        }
    }
    length = 1;
    const char16_t c = text[at].unicode();
    // The binary search relies on the characters being in ascending order.
    const auto found = std::lower_bound(characters.begin(), characters.end(), c);
    return found == characters.end() || *found != c ? -1
                                                    : static_cast<int>(found - characters.begin());
}

// The pairs must be sorted by `first`, then `second`, for the search to work. A pair that is not
// listed needs no adjustment and gives 0.
int PairAdjustment(int first, int second) {
    const auto at = std::lower_bound(
        std::begin(kPanelFontPairs), std::end(kPanelFontPairs), PanelFontPair{first, second, 0},
        [](const PanelFontPair& a, const PanelFontPair& b) {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        });
    return at != std::end(kPanelFontPairs) && at->first == first && at->second == second
               ? at->adjustment
               : 0;
}

} // namespace

std::optional<int> TabledTextWidthPixels(const QString& text) {
    // Summed in 64ths and rounded once at the end, so rounding errors don't add up: 95 gives 1
    // pixel, 96 gives 2.
    int sixtyfourths = 0;
    int previous = -1;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype length = 1;
        const int unit = UnitAt(text, at, length);
        if (unit < 0) {
            // One unknown character gives up the whole width, since a partial sum would be too
            // small.
            return std::nullopt;
        }
        sixtyfourths += kPanelFontAdvances[unit];
        if (previous >= 0) {
            sixtyfourths += PairAdjustment(previous, unit);
        }
        previous = unit;
        at += length;
    }
    // Qt rounds the sum to whole pixels, halves up.
    return (sixtyfourths + 32) >> 6;
}

} // namespace kv::info
