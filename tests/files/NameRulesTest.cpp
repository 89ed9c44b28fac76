/*
 * Checks the functions that turn what the user typed into a file name, all working on bytes
 * because a Linux name need not be valid UTF-8. RenamedName splits the old name at its first dot
 * and fills the stars of the typed pattern separately for base and extension. TypedName strips a
 * leading slash, and IsIllegalName judges what is left.
 */
#include "files/delete/NameRules.h"

#include <gtest/gtest.h>
#include <string>

namespace kv::files {
namespace {

struct StarRow {
    const char* name;
    QByteArray from;
    QByteArray to;
    QByteArray expected;
};

// The result becomes part of the test's name, so the row names must be unique and hold only
// letters, digits and underscores.
std::string StarName(const testing::TestParamInfo<StarRow>& info) {
    return info.param.name;
}

class StarRules : public testing::TestWithParam<StarRow> {};

TEST_P(StarRules, GiveTheNewName) {
    EXPECT_EQ(RenamedName(GetParam().from, GetParam().to), GetParam().expected);
}

// A star stands for what remains of the old part after as many characters as the prefix has. For
// LETTER.TXT, NEW*.* skips three characters and keeps TER, giving NEWTER.TXT; *.B* skips the T and
// gives BXT. A prefix as long as the base leaves nothing to add. Characters are skipped whole: X*
// drops the two bytes of the leading accented letter together. Bytes that are not UTF-8 count as
// one character each and are kept unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, StarRules,
    testing::Values(
        StarRow{"StarKeepsTheBase", "LETTER.TXT", "*.BAK", "LETTER.BAK"},
        StarRow{"PrefixThenTheLastCharacters", "LETTER.TXT", "NEW*.*", "NEWTER.TXT"},
        StarRow{"PrefixAsLongAsTheBaseTakesNothing", "LETTER.TXT", "LONGER*.*", "LONGER.TXT"},
        StarRow{"BaseShorterThanThePrefixTakesNothing", "AB.TXT", "NEWX*.*", "NEWX.TXT"},
        StarRow{"TextAfterTheStarIsDropped", "LETTER.TXT", "N*X.*", "NETTER.TXT"},
        StarRow{"StarInTheExtension", "LETTER.TXT", "*.B*", "LETTER.BXT"},
        StarRow{"StarAloneKeepsNoExtension", "LETTER.TXT", "*", "LETTER"},
        StarRow{"EmptyExtensionGivesNoDot", "README", "*.*", "README"},
        StarRow{"TypedEmptyExtensionGivesNoDot", "LETTER.TXT", "NEW.", "NEW"},
        StarRow{"NoExtensionGetsOne", "README", "*.BAK", "README.BAK"},
        StarRow{"FirstDotSplits", "a.tar.gz", "*.zip", "a.zip"},
        StarRow{"StarKeepsTheWholeExtension", "a.tar.gz", "b.*", "b.tar.gz"},
        StarRow{"PlainNameAsTyped", "LETTER.TXT", "memo.txt", "memo.txt"},
        StarRow{"CaseIsKept", "Letter.Txt", "*.txt", "Letter.txt"},
        StarRow{"Utf8CountsCharacters", "\xC3\xA9t\xC3\xA9.txt", "X*.*", "Xt\xC3\xA9.txt"},
        StarRow{"NonUtf8BytesAreCharacters", "caf\xE9.txt", "*.bak", "caf\xE9.bak"},
        StarRow{"NonUtf8TailKept", "ab\xE9\xFF.txt", "Z*.*",
                "Z"
                "b\xE9\xFF.txt"},
        StarRow{"DotFileHasAnEmptyBase", ".profile", "*.bak", ".bak"}),
    StarName);

struct IllegalRow {
    const char* name;
    QByteArray typed;
    bool illegal;
};

std::string IllegalName(const testing::TestParamInfo<IllegalRow>& info) {
    return info.param.name;
}

class NameChecks : public testing::TestWithParam<IllegalRow> {};

TEST_P(NameChecks, RefuseWhatNoLinuxNameCanHold) {
    EXPECT_EQ(IsIllegalName(GetParam().typed), GetParam().illegal);
}

// The limit is 255 bytes. The Nul row passes its length of 3, since QByteArray would otherwise
// stop at the zero byte and see only "a".
INSTANTIATE_TEST_SUITE_P(
    Table, NameChecks,
    testing::Values(IllegalRow{"Plain", "notes.txt", false},
                    IllegalRow{"BlanksAndSemicolons", "my notes; v2.txt", false},
                    IllegalRow{"Brackets", "a[1]=<b>?", false},
                    IllegalRow{"NotUtf8", "caf\xE9", false}, IllegalRow{"Slash", "a/b", true},
                    IllegalRow{"Dot", ".", true}, IllegalRow{"DotDot", "..", true},
                    IllegalRow{"ThreeDots", "...", false}, IllegalRow{"LineFeed", "a\nb", true},
                    IllegalRow{"CarriageReturn", "a\rb", true},
                    IllegalRow{"Nul", QByteArray("a\0b", 3), true},
                    IllegalRow{"Bytes255", QByteArray(255, 'x'), false},
                    IllegalRow{"Bytes256", QByteArray(256, 'x'), true}),
    IllegalName);

// Only one slash goes, so "//new" still holds one and is refused as illegal. A lone slash leaves
// an empty name.
TEST(TypedName, DropsOneLeadingSlash) {
    EXPECT_EQ(TypedName("/new"), "new");
    EXPECT_EQ(TypedName("//new"), "/new");
    EXPECT_TRUE(IsIllegalName(TypedName("//new")));
    EXPECT_EQ(TypedName("new"), "new");
    EXPECT_EQ(TypedName("/"), "");
}

} // namespace
} // namespace kv::files
