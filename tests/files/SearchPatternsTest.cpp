/*
 * Checks how the text typed for a search becomes a list of file patterns, and how the count and
 * total lines are worded. A table of cases feeds one parameterised test that compares the verdict
 * and the patterns together, so a refused text must also leave the pattern list empty. Two plain
 * tests cover the expansion of a list and the result texts.
 */
#include "files/search/SearchPatterns.h"

#include <gtest/gtest.h>

namespace kv::files {
namespace {

struct PatternCase {
    const char* name;
    QString typed;
    SearchPatternChoice::Verdict verdict;
    std::vector<std::string> patterns;
};

// The filter's text is longer than a typed pattern may be, as the combined one is.
const FilterPatterns kFilter{QString(130, 'F'), QStringLiteral("*.BMP;*.WAV")};

// The length limit lies between 123 + 4 = 127 characters, which is taken, and 124 + 4 = 128, which
// is too large. Order matters: the filter's own 130 characters are accepted because that match
// comes before the limit, and 128 question marks count as too large because the limit comes before
// the character check.
std::vector<PatternCase> Cases() {
    using V = SearchPatternChoice;
    return {
        {"EmptyTakesTheFilter", "", V::kFromFilter, {"*.BMP", "*.WAV"}},
        {"TheFiltersOwnTextTakesTheFilter", QString(130, 'F'), V::kFromFilter, {"*.BMP", "*.WAV"}},
        {"OnePattern", "*.wav", V::kTyped, {"*.wav"}},
        {"SemicolonSeparatesAlternatives",
         "*.wav;*.mid;A*.*",
         V::kTyped,
         {"*.wav", "*.mid", "A*.*"}},
        {"EmptyPiecesDropped", "*.wav;;", V::kTyped, {"*.wav"}},
        {"OnlySemicolons", ";;", V::kIllegal, {}},
        {"QuestionMarkRefused", "a?c.bmp", V::kIllegal, {}},
        {"BlankRefused", "*.bmp; *.gif", V::kIllegal, {}},
        {"LessRefused", "<a", V::kIllegal, {}},
        {"EqualsRefused", "a=b", V::kIllegal, {}},
        {"GreaterRefused", "a>b", V::kIllegal, {}},
        {"OpenBracketRefused", "[ab].bmp", V::kIllegal, {}},
        {"CloseBracketRefused", "a].bmp", V::kIllegal, {}},
        {"SlashRefused", "sub/*.bmp", V::kIllegal, {}},
        {"Longest127Taken",
         QString(123, 'a') + ".BMP",
         V::kTyped,
         {std::string(123, 'a') + ".BMP"}},
        {"Of128TooLarge", QString(124, 'a') + ".BMP", V::kTooLarge, {}},
        {"Of300TooLarge", QString(300, '*'), V::kTooLarge, {}},
        {"TooLargeEvenWithIllegalCharacters", QString(128, '?'), V::kTooLarge, {}},
        {"NonAsciiKeptAsUtf8",
         QString::fromUtf8("caf\xc3\xa9*.wav"),
         V::kTyped,
         {"caf\xc3\xa9*.wav"}},
    };
}

class SearchPatternTable : public ::testing::TestWithParam<PatternCase> {};

TEST_P(SearchPatternTable, ChoosesThePatternsOrRefuses) {
    const PatternCase& c = GetParam();
    // Without an expansion the patterns come out just as they were typed, or as the filter holds
    // them.
    const SearchPatternChoice choice = ChooseSearchPatterns(c.typed, kFilter, {});
    EXPECT_EQ(choice.verdict, c.verdict);
    EXPECT_EQ(choice.patterns, c.patterns);
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchPatternTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<PatternCase>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and made of letters and digits.
                             return std::string(info.param.name);
                         });

TEST(SearchPatterns, TheLongSpellingsOfExtensionsComeFromTheExpansion) {
    // The expansion gets the whole semicolon-separated list and returns a longer one, which is
    // split afterwards.
    const auto expand = [](const QString& list) { return list + ";*.JPEG"; };
    EXPECT_EQ(ChooseSearchPatterns("*.JPG", kFilter, expand).patterns,
              (std::vector<std::string>{"*.JPG", "*.JPEG"}));
    EXPECT_EQ(ChooseSearchPatterns("", FilterPatterns{"*.JPG", "*.JPG"}, expand).patterns,
              (std::vector<std::string>{"*.JPG", "*.JPEG"}));
}

TEST(SearchTexts, CountsAndTheTotalLine) {
    EXPECT_EQ(SearchCountText(0), "0");
    EXPECT_EQ(SearchCountText(1), "1");
    EXPECT_EQ(SearchCountText(1234567), "1,234,567");
    EXPECT_EQ(FoundLine(0), "          file(s) found (0 bytes)");
    // Three billion does not fit a signed 32-bit integer, so this fails if the byte total is
    // narrowed on its way.
    EXPECT_EQ(FoundLine(3000000000ull), "          file(s) found (3,000,000,000 bytes)");
    EXPECT_EQ(DriveUnavailableText("/media/me/STICK/"),
              "Drive /media/me/STICK/ appears to be unavailable.");
}

} // namespace
} // namespace kv::files
