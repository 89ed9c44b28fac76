/*
 * Feeds tables of plain strings through the naming steps of a batch. MakeBatchName applies the
 * base and extension patterns to a file name, ApplyCounter then puts the counter's text into that
 * record, CheckBatchName judges a name, and MakeCounter yields the counter texts one index at a
 * time. The rows for short names expect at most eight characters before the dot and three after
 * it; with longNames the limit is 255 bytes.
 */
#include "batch/run/BatchName.h"
#include "batch/run/BatchPlan.h"
#include "batch/run/Counter.h"
#include "common/QStringPrinting.h"

#include <gtest/gtest.h>

namespace {

using namespace kv::batch;

struct NameRow {
    const char* name;
    const char* fileName;
    NameRules rules;
    const char* counter; // nullptr: no counter
    bool inName;
    const char* expected;   // the new name
    const char* error = ""; // the counter's error when it does not fit
};

// The rows pass the mode as a number: 0 drops the extension, 1 keeps the old one and 2 applies ext
// to it.
NameRules Rules(bool useBase, const char* base, int mode, const char* ext = "",
                bool longNames = false) {
    NameRules rules;
    rules.useBasePattern = useBase;
    rules.basePattern = base;
    rules.extensionMode = mode;
    rules.extensionPattern = ext;
    rules.longNames = longNames;
    return rules;
}

NameRules SaveAsRules(const char* base, bool longNames = false) {
    NameRules rules = Rules(base[0] != '\0', base, kOldExtension, "", longNames);
    rules.saveAs = true;
    rules.formatExtension = "tif";
    return rules;
}

class NewNames : public ::testing::TestWithParam<NameRow> {};

TEST_P(NewNames, FromTheRulesAndTheCounter) {
    const NameRow& row = GetParam();
    NameRecord record = MakeBatchName(row.fileName, row.rules);
    if (row.counter) {
        const bool tooLarge = ApplyCounter(row.counter, row.inName, row.rules, &record);
        // ApplyCounter returns true when the counter does not fit. It then sets the error and
        // leaves the name without a counter, as in A.bmp.
        EXPECT_EQ(tooLarge, row.error[0] != '\0');
        EXPECT_EQ(record.error, QString::fromUtf8(row.error));
    }
    EXPECT_EQ(record.newName, QByteArray(row.expected));
}

// A base is cut to make room for the counter: LETTERHEAD with 001 keeps five letters and gives
// LETTE001. A star adds what the old part has beyond the length of the head: NEW* on PICTURE1
// skips PIC and gives NEWTURE1, while HOLI* on AB finds nothing to add.
std::vector<NameRow> NameRows() {
    // In a short extension the counter pushes old letters out from the right: bmp becomes b01 with
    // 01 and 001 with 001, and 0001 no longer fits. Save As puts the counter into the name even
    // where inName is false.
    return {
        {"PatternReplacesTheBase", "photo.bmp", Rules(true, "HOLIDAY", 1), nullptr, true,
         "HOLIDAY.bmp"},
        {"LetterheadWithAThreeDigitCounter", "x.bmp", Rules(true, "LETTERHEAD", 1), "001", true,
         "LETTE001.bmp"},
        {"StarAloneKeepsTheBase", "photo.bmp", Rules(true, "*", 1), "07", true, "photo07.bmp"},
        {"StarKeepsTheTail", "PICTURE1.BMP", Rules(true, "NEW*", 1), nullptr, true, "NEWTURE1.BMP"},
        {"StarWithALongerHeadKeepsTheHead", "AB.BMP", Rules(true, "HOLI*", 1), nullptr, true,
         "HOLI.BMP"},
        {"NoExtension", "photo.bmp", Rules(true, "PIC", 0), "1", true, "PIC1"},
        {"ExtensionPattern", "photo.bmp", Rules(false, "", 2, "DOC"), nullptr, true, "photo.DOC"},
        {"ExtensionPatternWithStar", "photo.bmp", Rules(false, "", 2, "X*"), nullptr, true,
         "photo.Xmp"},
        {"FirstDotSplitsShortNames", "a.b.c", Rules(true, "N", 1), nullptr, true, "N.b.c"},
        {"CounterInTheExtensionIsAppended", "photo.b", Rules(false, "", 1), "01", false,
         "photo.b01"},
        {"CounterInTheExtensionMakesRoom", "photo.bmp", Rules(false, "", 1), "01", false,
         "photo.b01"},
        {"ThreeDigitCounterReplacesTheExtension", "photo.bmp", Rules(false, "", 1), "001", false,
         "photo.001"},
        {"WidthFourInTheExtensionIsTooLarge", "photo.bmp", Rules(false, "", 1), "0001", false,
         "photo.bmp", "Final Value is too large for an Extension."},
        {"WidthNineInTheNameIsTooLarge", "photo.bmp", Rules(true, "A", 1), "000000001", true,
         "A.bmp", "Final Value is too large for a File Name."},
        {"SaveAsTakesTheFormatsExtension", "photo.bmp", SaveAsRules("SCAN"), "12", false,
         "SCAN12.tif"},
        {"LongNamesSplitAtTheLastDot", "my.holiday.photo.bmp", Rules(true, "*", 1, "", true),
         "0001", true, "my.holiday.photo0001.bmp"},
        {"LongNamesKeepALeadingDot", ".hidden", Rules(false, "", 1, "", true), "1", true,
         ".hidden1"},
        {"LongNamesTakeAWideExtensionCounter", "a.jpeg", Rules(false, "", 1, "", true), "0001",
         false, "a.jpeg0001"},
    };
}

INSTANTIATE_TEST_SUITE_P(Rows, NewNames, ::testing::ValuesIn(NameRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// 255 bytes less 4 for .jpg and 2 for the counter leave 249. The 246 letters and one character
// take 248 and a second one would need 250, so the finished name has 254 bytes.
TEST(NewNames, LongNamesStayWithin255BytesAndWholeCharacters) {
    NameRules rules = Rules(true, "", 1, "", true);
    // 250 bytes, of which the last four are two characters of two bytes each.
    rules.basePattern = QByteArray(246, 'a') + "\xc3\xa9\xc3\xa9";
    NameRecord record = MakeBatchName("x.jpg", rules);
    ASSERT_FALSE(ApplyCounter("01", true, rules, &record));
    // 249 bytes are left for the base: the second character goes whole.
    EXPECT_EQ(record.newName, QByteArray(246, 'a') + "\xc3\xa9" + "01.jpg");
    // The second byte is only half of the character, so it is dropped as well.
    EXPECT_EQ(CutToBytes("a\xc3\xa9", 2), "a");
    EXPECT_EQ(CutToBytes("a\xc3\xa9", 3), "a\xc3\xa9");
}

struct CheckRow {
    const char* name;
    const char* fileName;
    bool extensionTest;
    bool longNames;
    bool refused;
    // May be empty for a refused name too: the verdict then gives no reason.
    const char* message;
};

class NameCheck : public ::testing::TestWithParam<CheckRow> {};

TEST_P(NameCheck, RefusesAndSays) {
    const CheckRow& row = GetParam();
    const NameVerdict verdict = CheckBatchName(row.fileName, row.extensionTest, row.longNames);
    EXPECT_EQ(verdict.refused, row.refused);
    EXPECT_EQ(verdict.message, QString::fromUtf8(row.message));
}

// Short names may hold one dot and no blank, semicolon or bracket, and with a dot they need at
// least five characters: A.BM has four. With longNames blanks and further dots pass, but a slash
// or the name .. does not. The extension test applies to both kinds.
std::vector<CheckRow> CheckRows() {
    return {
        {"Empty", "", false, false, true, "No File name choosen."},
        {"EmptyLong", "", false, true, true, "No File name choosen."},
        {"EightDotThree", "PICTURE1.BMP", true, false, false, ""},
        {"EightWithoutDot", "PICTURE1", false, false, false, ""},
        {"NineWithoutDot", "PICTURE12", false, false, true, "FileName too long"},
        {"NineBeforeTheDot", "PICTURE12.BMP", false, false, true, "FileName too long"},
        {"Blank", "MY PIC.BMP", false, false, true, ""},
        {"Semicolon", "A;B.BMP", false, false, true, ""},
        {"Bracket", "A]B.BMP", false, false, true, ""},
        {"SecondDot", "A.B.BMP", false, false, true, ""},
        {"ShorterThanFiveWithADot", "A.BM", false, false, true, ""},
        {"ExtensionTestRefusesDoc", "PICTURE.DOC", true, false, true, ""},
        {"ExtensionTestTakesAnyCase", "picture.tif", true, false, false, ""},
        {"Slash", "a/b.bmp", false, true, true, "That file name is illegal."},
        {"Dots", "..", false, true, true, "That file name is illegal."},
        {"LongNameWithBlanksAndDots", "my holiday.photo.bmp", false, true, false, ""},
        {"LongNameExtensionTest", "my holiday.photo.doc", true, true, true, ""},
    };
}

INSTANTIATE_TEST_SUITE_P(Rows, NameCheck, ::testing::ValuesIn(CheckRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NameCheck, ALongNameOf256BytesIsTooLong) {
    EXPECT_FALSE(CheckBatchName(QByteArray(255, 'a'), false, true).refused);
    EXPECT_EQ(CheckBatchName(QByteArray(256, 'a'), false, true).message, "FileName too long");
}

struct CounterRow {
    const char* name;
    const char* start;
    const char* step;
    bool hex;
    bool decreasing;
    int count;
    std::vector<const char*> texts; // empty: refused
};

class Counters : public ::testing::TestWithParam<CounterRow> {};

TEST_P(Counters, CountAsTyped) {
    const CounterRow& row = GetParam();
    QString error;
    // The number of entries is passed in because the width and the check against zero both depend
    // on the last value.
    const auto counter =
        MakeCounter(row.start, row.step, row.hex, row.decreasing, row.count, &error);
    if (row.texts.empty()) {
        EXPECT_FALSE(counter.has_value());
        return;
    }
    ASSERT_TRUE(counter.has_value()) << error.toStdString();
    std::vector<QByteArray> texts;
    for (int i = 0; i < row.count; ++i) {
        texts.push_back(counter->TextAt(i));
    }
    // Turned into byte arrays so that the comparison is by content and not by pointer.
    std::vector<QByteArray> expected(row.texts.begin(), row.texts.end());
    EXPECT_EQ(texts, expected);
}

// The longest of start, step and last value sets the width: 1 with step 10 gives 01, 11, 21, and 8
// counted three times ends at 10 and so starts as 08. Counting down from 1 three times would reach
// -1 and is refused.
std::vector<CounterRow> CounterRows() {
    return {
        {"HexadecimalFromOF", "0F", "1", true, false, 3, {"0F", "10", "11"}},
        {"HexadecimalUpperCase", "a", "1", true, false, 3, {"A", "B", "C"}},
        {"DecimalKeepsLeadingZeros", "001", "1", false, false, 3, {"001", "002", "003"}},
        {"StepTextSetsTheWidth", "1", "10", false, false, 3, {"01", "11", "21"}},
        {"WidthGrowsToTheLastValue", "8", "1", false, false, 3, {"08", "09", "10"}},
        {"DecreasingStepsDown", "10", "2", false, true, 3, {"10", "08", "06"}},
        {"DecreasingBelowZeroIsRefused", "1", "1", false, true, 3, {}},
        {"HexDigitInDecimalIsRefused", "1F", "1", false, false, 2, {}},
        {"EmptyIsRefused", "", "1", false, false, 2, {}},
    };
}

INSTANTIATE_TEST_SUITE_P(Rows, Counters, ::testing::ValuesIn(CounterRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Counters, TheInvalidTextMessageNamesTheDigitsOfTheBase) {
    // G is no digit in either base, so both calls return a text; a valid start returns no value.
    EXPECT_EQ(CounterTextProblem("G", false), QString("Correct values are: 0-9"));
    EXPECT_EQ(CounterTextProblem("G", true), QString("Correct values are:\n0-9, a-f, and A-F"));
    EXPECT_FALSE(CounterTextProblem("aF09", true).has_value());
    EXPECT_FALSE(CounterTextProblem("0123", false).has_value());
}

} // namespace
