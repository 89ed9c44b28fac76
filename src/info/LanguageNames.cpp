/*
 * Turns a language or code page number into a display name by searching one fixed table, with a
 * fixed text for numbers it does not hold.
 */
#include "info/LanguageNames.h"

#include <algorithm>
#include <iterator>

namespace kv::info {

namespace {

// One row of the table. The numbers of both kinds must stay distinct, since the search takes the
// first match and a repeated number further down would never be found.
struct NamedNumber {
    int number;
    const char* name; // UTF-8
};

// Code pages first, then the languages, in the table's order.
constexpr NamedNumber kNames[] = {
    {0x000, "Seven-bit ASCII"},
    {0x3A4, "Windows - Japan"},
    {0x3B5, "Windows - Korea"},
    {0x3B6, "Windows - Taiwan"},
    {0x4B0, "Unicode"},
    {0x4E2, "Windows - Latin (Eastern Europe)"},
    {0x4E3, "Windows - Cyrillic"},
    {0x4E4, "Windows - Multiligual (U. S. Standard)"},
    {0x4E5, "Windows - Greek"},
    {0x4E6, "Windows - Turkish"},
    {0x4E7, "Windows - Hebrew"},
    {0x4E8, "Windows - Arabic"},
    {0x401, "Arabic"},
    {0x402, "Bulgarian"},
    {0x403, "Catalan"},
    {0x404, "Traditional Chinese"},
    {0x405, "Czech"},
    {0x406, "Danish"},
    {0x407, "German"},
    {0x408, "Greek"},
    {0x409, "U.S. English"},
    {0x40A, "Castillian Spanish"},
    {0x40B, "Finnish"},
    {0x40C, "French"},
    {0x40D, "Hebrew"},
    {0x40E, "Hungarian"},
    {0x40F, "Icelandic"},
    {0x410, "Italian"},
    {0x411, "Japanese"},
    {0x412, "Korean"},
    {0x413, "Dutch"},
    {0x414, "Norwegian - Bokm\xC3\xA5l"},
    {0x415, "Polish"},
    {0x416, "Brazilian Portugese"},
    {0x417, "Rhaeto-Romanic"},
    {0x418, "Romanian"},
    {0x419, "Russian"},
    {0x41A, "Croato-Serbian (Latin)"},
    {0x41B, "Sl\xC3\xB3vak"},
    {0x41C, "Albanian"},
    {0x41D, "Swedish"},
    {0x41E, "Thai"},
    {0x41F, "Turkish"},
    {0x420, "Urdu"},
    {0x421, "Bahasa"},
    {0x804, "Simplified Chinese"},
    {0x807, "Swiss German"},
    {0x809, "U.K. English"},
    {0x80A, "Mexican Spanish"},
    {0x80C, "Belgian French"},
};

} // namespace

QString LanguageName(int number) {
    // Searches from the front because the rows are not sorted by number: 0x4E8 stands before
    // 0x401, so a binary search would miss entries. Only the whole number counts: 0xC09 reads
    // "Undefined" although 0x409 and 0x809 are there.
    const auto found = std::find_if(std::begin(kNames), std::end(kNames),
                                    [number](const NamedNumber& n) { return n.number == number; });
    // Some names hold two-byte UTF-8 sequences, such as \xC3\xA5 in the row for 0x414, which a
    // Latin-1 conversion would turn into two characters each.
    return found == std::end(kNames) ? QStringLiteral("Undefined") : QString::fromUtf8(found->name);
}

} // namespace kv::info
