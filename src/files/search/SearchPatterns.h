#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv::files {

// The texts of the search.
inline const QString kSearchResultsTitle = QStringLiteral("Search Results:");
inline const QString kSearchErrorTitle = QStringLiteral("Search Error:");
inline const QString kSearchTitle = QStringLiteral("Search");
inline const QString kDriveErrorTitle = QStringLiteral("Drive Error");
inline const QString kSpecTooLarge = QStringLiteral("Search Spec is too large.");
inline const QString kNotCurrentDirectory =
    QStringLiteral("The selected Directory is not the current Directory.  The highlighted "
                   "Directory must be opened to perform Search.");
inline const QString kNothingFound = QStringLiteral("No matching files were found.");
inline const QString kOutOfMemory = QStringLiteral("Search too large. Search being abandoned...");
inline const QString kFoundLineEmpty = QStringLiteral("          file(s) found");

// The longest pattern a search takes is one character shorter than this.
inline constexpr int kSearchSpecLimit = 128;

struct SearchPatternChoice {
    enum Verdict {
        kTyped,      // the typed pattern
        kFromFilter, // nothing typed: the media filter's pattern
        kTooLarge,   // kSearchSpecLimit characters or more
        kIllegal,    // a character no name pattern may hold
    };
    Verdict verdict = kTyped;
    // The DOS patterns the walk matches, each a piece between ";".
    std::vector<std::string> patterns;
};

// The media filter chosen in the main window: the text it puts into the pattern field (the
// combined pattern of every type is longer than a typed pattern may be) and the patterns
// it lists (both halves of the combined one joined with ";").
struct FilterPatterns {
    QString fieldText;
    QString patterns;
};

// Turns the text of the pattern field into the walk's patterns. An empty field, or the
// filter's own text, takes the media filter's patterns.
// A typed pattern may not hold "<", "=", ">", "?", "[", "]", a blank or "/"; ";" separates
// alternatives. `expand` adds the other spellings of an extension ("*.JPG" also lists
// "*.JPEG"); null leaves the list as it is.
SearchPatternChoice ChooseSearchPatterns(const QString& typed, const FilterPatterns& filter,
                                         const std::function<QString(const QString&)>& expand);

// "#,###,##0": the counters of folders searched and files found.
QString SearchCountText(std::uint64_t count);
// The total line: ten blanks, "file(s) found (", the bytes as "###,###,###,##0", " bytes)".
QString FoundLine(std::uint64_t totalBytes);
// "Drive " + the drive + " appears to be unavailable."
QString DriveUnavailableText(const QString& drive);

} // namespace kv::files
