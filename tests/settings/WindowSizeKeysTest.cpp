/*
 * Checks how the window size is read from and written to the settings. The table cases feed
 * ParseWindowSize through a lookup function, without any file, and compare the four members of the
 * result. The last case sends a size through a real VI95.INI with two Stores, to show that it
 * lives in keys of its own beside the position in the Init string.
 */
#include "settings/Store.h"
#include "settings/WindowSize.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>

using namespace kv::settings;

namespace {

QString Q(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// One row of the table: the keys that exist with their text, and the size that must come out. A
// dimension of 0 means that nothing usable was stored.
struct StoredCase {
    const char* name;
    std::map<QString, QString> stored;
    WindowSize expected;
};

// GoogleTest finds this by argument type and prints the case name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const StoredCase& c, std::ostream* out) {
    *out << c.name;
}

class StoredWindowSize : public ::testing::TestWithParam<StoredCase> {};

} // namespace

TEST_P(StoredWindowSize, ReadsWholeNumbersAndIgnoresTheRest) {
    const StoredCase& c = GetParam();
    // The parser knows only this function, which answers an empty string for a missing key.
    const WindowSize got = ParseWindowSize([&](const QString& key) {
        const auto it = c.stored.find(key);
        return it == c.stored.end() ? QString() : it->second;
    });
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.compactHeight, c.expected.compactHeight);
    EXPECT_EQ(got.expandedHeight, c.expected.expandedHeight);
    EXPECT_EQ(got.maximized, c.expected.maximized);
}

// Blanks around a number are allowed, but a sign is not: " 900 " gives 900, while "+700" gives 0
// just as "-400" does. Five digits are the limit, so 99999 is kept and 100000 becomes 0. The case
// names become part of the test names and must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Settings, StoredWindowSize,
    ::testing::Values(
        StoredCase{"NothingStored", {}, {0, 0, 0, false}},
        StoredCase{"AllFour",
                   {{"WindowWidth", "1000"},
                    {"CompactHeight", "500"},
                    {"ExpandedHeight", "700"},
                    {"WindowMaximized", "1"}},
                   {1000, 500, 700, true}},
        StoredCase{"SpacesAroundANumber", {{"WindowWidth", " 900 "}}, {900, 0, 0, false}},
        StoredCase{"TextNegativeSignedAndTooLarge",
                   {{"WindowWidth", "wide"},
                    {"CompactHeight", "-400"},
                    {"ExpandedHeight", "+700"},
                    {"WindowMaximized", "yes"}},
                   {0, 0, 0, false}},
        StoredCase{"ZeroAndBeyondFiveDigits",
                   {{"WindowWidth", "0"}, {"CompactHeight", "100000"}, {"ExpandedHeight", "99999"}},
                   {0, 0, 99999, false}},
        StoredCase{"MaximisedOnlyForOne", {{"WindowMaximized", "0"}}, {0, 0, 0, false}}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

TEST(WindowSizeKeys, ASavedSizeComesBackBesideThePosition) {
    kv::test::TestDir home;
    home.Write("VI95.INI", "[MAIN]\nlp=/data\nTextEd=ed\n");
    Store store(Q(home.path()));
    store.LoadMainSettings("/windows");
    EXPECT_EQ(store.windowSize, WindowSize{});
    store.windowSize = {1024, 480, 720, true};
    ASSERT_TRUE(store.SaveSettings("/data", {true, 40, 30}).Complete());
    const std::string text = home.Read("VI95.INI");
    // The line end belongs to the search text, so that a longer number starting with 1024 would
    // not match.
    EXPECT_NE(text.find("WindowWidth=1024\n"), std::string::npos) << text;
    EXPECT_NE(text.find("CompactHeight=480\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ExpandedHeight=720\n"), std::string::npos) << text;
    EXPECT_NE(text.find("WindowMaximized=1\n"), std::string::npos) << text;
    // TextEd was not loaded by this Store, as LoadSettings did not run, and must still be in the
    // file after the save.
    EXPECT_NE(text.find("TextEd=ed\n"), std::string::npos) << text;

    Store again(Q(home.path()));
    again.LoadMainSettings("/windows");
    EXPECT_EQ(again.windowSize, (WindowSize{1024, 480, 720, true}));
    EXPECT_EQ(again.init.windowTop, 40);
    EXPECT_EQ(again.init.windowLeft, 30);
    // The size must not lengthen the Init string, whose fields are found by position.
    EXPECT_EQ(again.ReadIniText("MAIN", "Init", {}).size(), 42);
}
