#include "info/PanelFontTable.h"

#include "info/PanelFontCharacters.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace kv::info {

namespace {

struct PanelFontPair {
    char16_t first;
    char16_t second;
    int adjustment;
};

#include "PanelFontTableData.inc"

const std::vector<char16_t>& Characters() {
    static const std::vector<char16_t> characters = PanelFontCharacters();
    return characters;
}

// The index of `c` in the table, or -1.
int IndexOf(char16_t c) {
    const auto& characters = Characters();
    const auto at = std::lower_bound(characters.begin(), characters.end(), c);
    return at == characters.end() || *at != c ? -1 : static_cast<int>(at - characters.begin());
}

int PairAdjustment(char16_t first, char16_t second) {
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
    static_assert(std::size(kPanelFontAdvances) > 0);
    int sixtyfourths = 0;
    char16_t previous = 0;
    for (const QChar c : text) {
        const int index = IndexOf(c.unicode());
        if (index < 0) {
            return std::nullopt;
        }
        sixtyfourths += kPanelFontAdvances[index];
        if (previous != 0) {
            sixtyfourths += PairAdjustment(previous, c.unicode());
        }
        previous = c.unicode();
    }
    // Qt rounds the sum to whole pixels, halves up.
    return (sixtyfourths + 32) >> 6;
}

} // namespace kv::info
