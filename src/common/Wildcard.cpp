/*
 * Matches text against a wildcard pattern in two stages. Tokenize first turns the pattern into a
 * list of tokens, or rejects it, and Match then walks text and tokens together, asking
 * TokenMatches about one character at a time. Both sides are converted to UCS-4 first, so a
 * character outside the basic plane counts as one for "?" and for lists. The two public functions
 * differ only in the noCase flag they pass on.
 */
#include "common/Wildcard.h"

#include <QChar>
#include <QList>
#include <optional>
#include <vector>

namespace kv::common {

namespace {

// Both ends belong to the range; a single listed character is stored with low equal to high.
struct Range {
    char32_t low;
    char32_t high;
};

// literal is read only for Literal, and negated and ranges only for Set.
struct Token {
    enum class Kind { Literal, AnyOne, Digit, Set, Star };
    Kind kind = Kind::Literal;
    char32_t literal = 0;
    bool negated = false;
    std::vector<Range> ranges;
};

// Splits the pattern into tokens that each stand for one character, or for a run ("*").
// Empty when the pattern is malformed.
std::optional<std::vector<Token>> Tokenize(const QList<uint>& pattern) {
    std::vector<Token> tokens;
    const qsizetype size = pattern.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char32_t c = pattern[i];
        Token token;
        if (c == U'*') {
            // Runs of stars are one star; it keeps the matching loop simple.
            if (!tokens.empty() && tokens.back().kind == Token::Kind::Star) {
                continue;
            }
            token.kind = Token::Kind::Star;
        } else if (c == U'?') {
            token.kind = Token::Kind::AnyOne;
        } else if (c == U'#') {
            token.kind = Token::Kind::Digit;
        } else if (c == U'[') {
            qsizetype j = i + 1;
            token.kind = Token::Kind::Set;
            if (j < size && pattern[j] == U'!') {
                token.negated = true;
                ++j;
            }
            const qsizetype listStart = j;
            // The first "]" closes the list, even right after "[" or "[!", so a list cannot
            // contain "]" itself.
            while (j < size && pattern[j] != U']') {
                ++j;
            }
            if (j == size) {
                return std::nullopt;
            }
            const qsizetype listEnd = j;
            for (qsizetype k = listStart; k < listEnd; ++k) {
                const char32_t low = pattern[k];
                // A "-" first or last in the list is itself.
                if (k + 2 < listEnd && pattern[k + 1] == U'-') {
                    const char32_t high = pattern[k + 2];
                    if (high < low) {
                        return std::nullopt;
                    }
                    token.ranges.push_back({low, high});
                    // Together with the loop's own step this passes the low end, the "-" and the
                    // high end, so "a-cx" continues at "x".
                    k += 2;
                } else {
                    token.ranges.push_back({low, low});
                }
            }
            // Leaves i on the "]", which the loop's step then passes. "[!]" goes on to become a
            // token with no ranges, which takes any one character.
            i = listEnd;
            // "[]" stands for nothing at all.
            if (!token.negated && token.ranges.empty()) {
                continue;
            }
        } else {
            token.literal = c;
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

bool InRanges(const std::vector<Range>& ranges, char32_t c) {
    for (const Range& range : ranges) {
        if (c >= range.low && c <= range.high) {
            return true;
        }
    }
    return false;
}

bool TokenMatches(const Token& token, char32_t c, bool noCase) {
    switch (token.kind) {
    case Token::Kind::AnyOne:
        return true;
    case Token::Kind::Digit:
        return c >= U'0' && c <= U'9';
    case Token::Kind::Literal:
        return c == token.literal ||
               (noCase && QChar::toCaseFolded(c) == QChar::toCaseFolded(token.literal));
    case Token::Kind::Set: {
        bool found = InRanges(token.ranges, c);
        // The ranges are stored as written, so the character is tried in its other case forms
        // instead: "q" fits "[A-Z]" through "Q". Negation comes after this, so without regard to
        // case "[!A-Z]" refuses "q" as well.
        if (!found && noCase) {
            found = InRanges(token.ranges, QChar::toLower(c)) ||
                    InRanges(token.ranges, QChar::toUpper(c)) ||
                    InRanges(token.ranges, QChar::toCaseFolded(c));
        }
        return found != token.negated;
    }
    // Match deals with stars before it calls this function, because a star does not stand for
    // exactly one character.
    case Token::Kind::Star:
        break;
    }
    return false;
}

bool Match(QStringView textView, QStringView patternView, bool noCase) {
    const QList<uint> text = textView.toUcs4();
    const std::optional<std::vector<Token>> parsed = Tokenize(patternView.toUcs4());
    if (!parsed) {
        return false;
    }
    const std::vector<Token>& tokens = *parsed;
    const size_t tokenCount = tokens.size();
    const size_t textSize = static_cast<size_t>(text.size());

    // Every token but "*" takes exactly one character, so on a mismatch it is enough to
    // let the last star take one more character and go on from there.
    size_t t = 0;
    size_t p = 0;
    std::optional<size_t> starToken;
    size_t starText = 0;
    while (t < textSize) {
        if (p < tokenCount && tokens[p].kind == Token::Kind::Star) {
            starToken = p;
            starText = t;
            ++p;
        } else if (p < tokenCount && TokenMatches(tokens[p], text[t], noCase)) {
            ++p;
            // Worked example, "*ab" on "aab": the star first takes nothing and "a" fits, but then
            // "b" meets the second "a". The star takes one character, matching resumes at the
            // second "a", and both text and tokens run out together.
            ++t;
        } else if (starToken) {
            p = *starToken + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // With the text used up, only stars can still match, since they accept an empty run. A token
    // of another kind left over means the text was too short.
    while (p < tokenCount && tokens[p].kind == Token::Kind::Star) {
        ++p;
    }
    return p == tokenCount;
}

} // namespace

bool MatchesWildcard(QStringView text, QStringView pattern) {
    return Match(text, pattern, false);
}

bool MatchesWildcardNoCase(QStringView text, QStringView pattern) {
    return Match(text, pattern, true);
}

} // namespace kv::common
