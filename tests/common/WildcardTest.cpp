/*
 * Checks wildcard matching in its case-sensitive and case-blind forms. A table fixes the meaning
 * of the pattern syntax, a long text with many stars guards against runaway backtracking, and a
 * random comparison sets the case-sensitive matcher against a simple table-filling one. That last
 * test builds each pattern as text and as a token list side by side, so both matchers judge the
 * same thing.
 */
#include "common/Wildcard.h"

#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

using kv::common::MatchesWildcard;
using kv::common::MatchesWildcardNoCase;

struct WildcardCase {
    const char16_t* text;
    const char16_t* pattern;
    bool matches;       // case counts
    bool matchesNoCase; // case ignored
};

// A few rows settle less obvious rules. A hyphen at either end of a list is a literal, "[]" takes
// no character at all, and "]" outside a list is ordinary. Ignoring case can also undo a match:
// "B" passes "[!a-c]" only while case counts.
constexpr WildcardCase kCases[] = {
    {u"abc", u"abc", true, true},
    {u"ABC", u"abc", false, true},
    {u"", u"", true, true},
    {u"a", u"", false, false},
    {u"", u"*", true, true},
    {u"", u"?", false, false},
    {u"abc", u"a?c", true, true},
    {u"ac", u"a?c", false, false},
    {u"abbc", u"a?c", false, false},
    {u"abc", u"*", true, true},
    {u"abc", u"a*", true, true},
    {u"abc", u"*c", true, true},
    {u"abc", u"*b*", true, true},
    {u"abc", u"*d*", false, false},
    {u"abc", u"a**c", true, true},
    {u"a1c", u"a#c", true, true},
    {u"abc", u"a#c", false, false},
    {u"a12c", u"a#c", false, false},
    // Any non-digit anywhere.
    {u"12345", u"*[!0-9]*", false, false},
    {u"123a45", u"*[!0-9]*", true, true},
    {u"", u"*[!0-9]*", false, false},
    {u"-", u"*[!0-9]*", true, true},
    // Lists and ranges.
    {u"b", u"[a-c]", true, true},
    {u"d", u"[a-c]", false, false},
    {u"B", u"[a-c]", false, true},
    {u"d", u"[!a-c]", true, true},
    {u"b", u"[!a-c]", false, false},
    {u"B", u"[!a-c]", true, false},
    {u"x", u"[a-cx-z]", true, true},
    {u"m", u"[a-cx-z]", false, false},
    {u"e", u"[aeiou]", true, true},
    {u"f", u"[aeiou]", false, false},
    {u"-", u"[a-]", true, true},
    {u"-", u"[-a]", true, true},
    {u"b", u"[a-]", false, false},
    {u"*", u"[*]", true, true},
    {u"a", u"[*]", false, false},
    {u"?", u"[?]", true, true},
    {u"#", u"[#]", true, true},
    {u"[", u"[[]", true, true},
    {u"]", u"]", true, true},
    {u"!", u"!", true, true},
    {u"ab", u"a[]b", true, true},
    {u"PICT0001.BMP", u"PICT####.BMP", true, true},
    {u"PICT0001.BMP", u"*.BMP", true, true},
    {u"pict0001.bmp", u"*.BMP", false, true},
    // Malformed patterns match nothing.
    {u"a[b", u"a[b", false, false},
    {u"abc", u"*[a", false, false},
    {u"[", u"[", false, false},
    {u"b", u"[c-a]", false, false},
    // A star has to give characters back.
    {u"aaab", u"*a*b", true, true},
    {u"abcabd", u"*abd", true, true},
    {u"mississippi", u"m*iss*ppi", true, true},
    {u"mississippi", u"m*iss*pi*x", false, false},
    {u"abcab", u"*ab", true, true},
    // Characters beyond the first plane are one character.
    {u"\U0001F600", u"?", true, true},
    {u"\U0001F600x", u"??", true, true},
    {u"\U0001F600", u"[\U0001F600]", true, true},
    {u"\u00c4", u"[\u00e4]", false, true},
    {u"\u00e9t\u00e9", u"\u00c9T\u00c9", false, true},
};

TEST(Wildcard, MatchesTheTable) {
    for (const WildcardCase& c : kCases) {
        const QString text = QString::fromUtf16(c.text);
        const QString pattern = QString::fromUtf16(c.pattern);
        EXPECT_EQ(MatchesWildcard(text, pattern), c.matches)
            << text.toStdString() << " like " << pattern.toStdString();
        EXPECT_EQ(MatchesWildcardNoCase(text, pattern), c.matchesNoCase)
            << text.toStdString() << " like (any case) " << pattern.toStdString();
    }
}

// With no "b" in the text, a matcher that retried every split between the stars would face a
// combinatorial number of attempts. Appending "b" makes the match succeed, since the last star can
// take whatever is left over.
TEST(Wildcard, ManyStarsOnALongTextFinish) {
    const QString text(5000, QLatin1Char('a'));
    const QString pattern = QStringLiteral("*a*a*a*a*a*a*a*a*a*a*a*a*b");
    EXPECT_FALSE(MatchesWildcard(text, pattern));
    EXPECT_TRUE(MatchesWildcard(text + QLatin1Char('b'), pattern));
    EXPECT_FALSE(MatchesWildcardNoCase(text + QLatin1Char('c'), pattern));
}

// A plain, obviously correct matcher over the same token kinds, used as the reference for
// many small random cases.
struct RefToken {
    std::u16string text;               // as written in the pattern
    std::function<bool(char16_t)> one; // empty for "*"
};

// Fills a table of prefixes, one row per token. For "*b" on "ab", the star row is true at 0, 1 and
// 2 characters; the "b" row is then true only at 2, where the star has taken "a". The work is
// bounded by tokens times characters, with no backtracking. It compares single char16_t units, so
// it suits only texts without surrogate pairs.
bool ReferenceMatch(const std::vector<RefToken>& tokens, const std::u16string& text) {
    // possible[i][j]: the first i tokens can take the first j characters.
    const size_t n = tokens.size();
    const size_t m = text.size();
    // The extra row and column stand for no tokens and no characters, so an empty pattern or text
    // needs no special case.
    std::vector<std::vector<bool>> possible(n + 1, std::vector<bool>(m + 1, false));
    possible[0][0] = true;
    for (size_t i = 1; i <= n; ++i) {
        for (size_t j = 0; j <= m; ++j) {
            if (!tokens[i - 1].one) {
                // A star either takes nothing, which keeps the previous row's answer, or takes one
                // more character after a prefix it already covers. The second case reads the
                // current row, so j must run upwards.
                possible[i][j] = possible[i - 1][j] || (j > 0 && possible[i][j - 1]);
            } else {
                // Testing j > 0 first keeps both j - 1 indexes in range.
                possible[i][j] = j > 0 && possible[i - 1][j - 1] && tokens[i - 1].one(text[j - 1]);
            }
        }
    }
    return possible[n][m];
}

TEST(Wildcard, AgreesWithAPlainMatcherOnRandomCases) {
    // The written form and the predicate of a kind must mean the same, or the comparison would
    // report false differences. Each bracket list closes itself, so joining kinds cannot alter
    // their meaning.
    const std::vector<RefToken> kinds = {
        {u"a", [](char16_t c) { return c == u'a'; }},
        {u"b", [](char16_t c) { return c == u'b'; }},
        {u"?", [](char16_t) { return true; }},
        {u"#", [](char16_t c) { return c >= u'0' && c <= u'9'; }},
        {u"*", {}},
        {u"[ab]", [](char16_t c) { return c == u'a' || c == u'b'; }},
        {u"[!a]", [](char16_t c) { return c != u'a'; }},
        {u"[0-5]", [](char16_t c) { return c >= u'0' && c <= u'5'; }},
    };
    // The 1 lies inside "[0-5]" and the 7 outside, so that range is tried both ways.
    const std::u16string alphabet = u"ab17";
    // A fixed seed repeats the same cases on every run. The engine's sequence is set by the C++
    // standard, and taking remainders avoids the library distributions, whose results may differ
    // between implementations.
    std::mt19937 random(1995);
    for (int round = 0; round < 20000; ++round) {
        std::vector<RefToken> tokens;
        std::u16string pattern;
        // Gives 0 to 6 tokens; texts below get 0 to 7 characters, so empty patterns and empty
        // texts occur too.
        const int tokenCount = static_cast<int>(random() % 7);
        for (int i = 0; i < tokenCount; ++i) {
            tokens.push_back(kinds[random() % kinds.size()]);
            pattern += tokens.back().text;
        }
        std::u16string text;
        const int length = static_cast<int>(random() % 8);
        for (int i = 0; i < length; ++i) {
            text.push_back(alphabet[random() % alphabet.size()]);
        }
        const QString qText = QString::fromStdU16String(text);
        const QString qPattern = QString::fromStdU16String(pattern);
        ASSERT_EQ(MatchesWildcard(qText, qPattern), ReferenceMatch(tokens, text))
            << qText.toStdString() << " like " << qPattern.toStdString();
    }
}

} // namespace
