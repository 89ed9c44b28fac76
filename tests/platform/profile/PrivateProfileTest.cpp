/*
 * Exercises reading and writing of INI files on three levels: whole calls that take a file path,
 * the parsed ProfileFile, and the decoding of single lines. Reads return text with a length, and
 * passing no key or no section turns a read into a list. Writes must change only the lines
 * concerned, keep foreign bytes and line ends, and leave the old file whole when anything fails.
 * Each test that touches the disk works in its own TestDir.
 */
#include "platform/profile/PrivateProfile.h"

#include "platform/profile/ProfileFile.h"
#include "platform/profile/ProfileText.h"
#include "support/TestDir.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace kv::profile;

namespace {

// Returns a view of the full text with its embedded NULs, so lists can be compared entry by entry.
// The view points into the argument and must not outlive it.
std::string_view Whole(const ProfileString& s) {
    return s.text;
}

} // namespace

TEST(PrivateProfile, MissingFileAndMissingKeyGiveTheDefault) {
    kv::test::TestDir dir;
    const auto missing = dir.path() / "NONE.INI";
    auto value = GetPrivateProfileString("MAIN", "Init", "111", missing);
    EXPECT_EQ(value.text, "111");
    EXPECT_EQ(value.length, 3u);
    EXPECT_EQ(GetPrivateProfileInt("Settings", "ConfirmDelete", 1, missing), 1);

    const auto file = dir.Write("VI95.INI", "[MAIN]\nlp=/home\n");
    // The default is trimmed like a stored value: the two trailing blanks are gone from the
    // result.
    EXPECT_EQ(GetPrivateProfileString("MAIN", "TextEd", "notepad.exe  ", file).text, "notepad.exe");
    EXPECT_EQ(GetPrivateProfileString("OTHER", "lp", "x", file).text, "x");
    // Reading must not create the file it failed to find.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(PrivateProfile, SectionsAndKeysIgnoreCaseAndValuesAreTrimmed) {
    kv::test::TestDir dir;
    // The section appears twice with the same key. The first one wins, so lp reads as /data/pics
    // and not as second.
    const auto file = dir.Write("A.INI", "[Main]\r\n  LP = /data/pics  \r\nq=\"quoted value\"\r\n"
                                         "[main]\r\nlp=second\r\n");
    EXPECT_EQ(GetPrivateProfileString("MAIN", "lp", "", file).text, "/data/pics");
    EXPECT_EQ(GetPrivateProfileString("mAiN", "Q", "", file).text, "quoted value");
    // The key exists but holds no number, which gives 0. The default 7 is for a missing key only.
    EXPECT_EQ(GetPrivateProfileInt("main", "q", 7, file), 0);
}

TEST(PrivateProfile, KeyListOfASectionAndSectionListOfTheFile) {
    kv::test::TestDir dir;
    const auto file = dir.Write(
        "VI95.INI", "[PROGRAM]\nUser1=a\nUser2=b\n; note\nUser3=c\nUser4=d\n[BATCH]\nStart=0\n");
    const auto keys = GetPrivateProfileString("PROGRAM", std::nullopt, "", file);
    // Four names of five characters, each with its closing NUL, make 4 * 6 = 24. The note line
    // between them is not a key and adds nothing.
    EXPECT_EQ(keys.length, 24u);
    EXPECT_EQ(Whole(keys), std::string_view("User1\0User2\0User3\0User4\0", 24));
    EXPECT_EQ(CountListEntries(keys.text), 4u);

    const auto sections = GetPrivateProfileString(std::nullopt, std::nullopt, "", file);
    // Seven characters and a NUL plus five characters and a NUL make 14.
    EXPECT_EQ(Whole(sections), std::string_view("PROGRAM\0BATCH\0", 14));
    EXPECT_EQ(GetPrivateProfileString("NONE", std::nullopt, "", file).length, 0u);
}

TEST(PrivateProfile, BufferSizeCutsValuesAndLists) {
    kv::test::TestDir dir;
    const auto file = dir.Write("B.INI", "[S]\nkey=abcdefgh\nk2=x\n");
    struct Case {
        std::size_t size;
        std::string expected;
    };
    // The size includes room for the closing NUL, so size 4 leaves three characters, size 9 just
    // fits all eight, and size 1 leaves an empty text.
    for (const Case& c :
         {Case{4, "abc"}, Case{9, "abcdefgh"}, Case{100, "abcdefgh"}, Case{1, ""}}) {
        const auto value = GetPrivateProfileString("S", "key", "", file, c.size);
        EXPECT_EQ(value.text, c.expected) << c.size;
        EXPECT_EQ(value.length, c.expected.size()) << c.size;
    }
    // The full list would be "key", NUL, "k2", NUL. A size of 6 keeps 6 - 2 = 4 characters,
    // because a cut list ends in two NULs. The text therefore holds five characters while the
    // length says four.
    const auto list = GetPrivateProfileString("S", std::nullopt, "", file, 6);
    EXPECT_EQ(list.length, 4u);
    EXPECT_EQ(Whole(list), std::string_view("key\0\0", 5));
}

TEST(PrivateProfile, WritesReplaceAddAndDelete) {
    kv::test::TestDir dir;
    const auto file = dir.Write("C.INI", "; kept comment\r\n[MAIN]\r\nlp=old\r\n\r\n[BATCH]\r\n"
                                         "Prefix=BATCH\r\n");
    // The match ignores case, but the line is rewritten with the caller's spelling, so lp becomes
    // LP in the file.
    ASSERT_TRUE(WritePrivateProfileString("main", "LP", "/new", file));
    // A new key goes after the last key of its section and before the blank line that separates
    // the next one.
    ASSERT_TRUE(WritePrivateProfileString("MAIN", "Init", "42", file));
    // A new section goes to the end of the file with a blank line before it, using the CR LF ends
    // the file already has.
    ASSERT_TRUE(WritePrivateProfileString("LAUNCHER", "Prog1", "x", file));
    EXPECT_EQ(dir.Read("C.INI"),
              "; kept comment\r\n[MAIN]\r\nLP=/new\r\nInit=42\r\n\r\n[BATCH]\r\nPrefix=BATCH\r\n"
              "\r\n[LAUNCHER]\r\nProg1=x\r\n");

    // No value deletes the key's line; no key, as in the next call, deletes the whole section with
    // its header. One blank line remains between the sections that are left.
    ASSERT_TRUE(WritePrivateProfileString("MAIN", "init", std::nullopt, file));
    ASSERT_TRUE(WritePrivateProfileString("batch", std::nullopt, std::nullopt, file));
    EXPECT_EQ(dir.Read("C.INI"),
              "; kept comment\r\n[MAIN]\r\nLP=/new\r\n\r\n[LAUNCHER]\r\nProg1=x\r\n");
}

TEST(PrivateProfile, WriteCreatesAMissingFileWithLineFeeds) {
    kv::test::TestDir dir;
    const auto file = dir.path() / "NEW.INI";
    ASSERT_TRUE(WritePrivateProfileString("MAIN", "dV", "500500500150", file));
    // With no earlier file to take line ends from, plain line feeds are used, and the first
    // section gets no blank line before it.
    EXPECT_EQ(dir.Read("NEW.INI"), "[MAIN]\ndV=500500500150\n");
    EXPECT_EQ(GetPrivateProfileString("MAIN", "dV", "", file).text, "500500500150");
}

TEST(PrivateProfile, AFailedWriteLeavesTheOldFileWhole) {
    kv::test::TestDir dir;
    const auto file = dir.path() / "VI95.INI";
    ASSERT_TRUE(WritePrivateProfileString("MAIN", "lp", "/a", file));
    // A file size limit makes the write of the new text fail, as a full disk would.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // The default action of SIGXFSZ ends the process. Ignored, it lets the oversized write return
    // an error that the writer can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    // The old text has 13 bytes and fits under 16. The new one needs 10 + 64 + 1 = 75 and does
    // not. Only the soft limit is lowered, so it can be raised again afterwards.
    tiny.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    std::string error;
    const bool written =
        WritePrivateProfileString("MAIN", "lp", std::string(64, 'x'), file, &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // The limit is lifted before the handler returns, so no write can meet the small limit with
    // the default action in place.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(dir.Read("VI95.INI"), "[MAIN]\nlp=/a\n");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(PrivateProfile, AnUnreadableFileIsNeverReplaced) {
    kv::test::TestDir dir;
    // A directory in the file's place cannot be read as a profile.
    const auto blocker = dir.MakeDir("VI95.INI");
    dir.Write("VI95.INI/inside", "keep");
    std::string error;
    // A file that exists but cannot be read must not be taken for a missing one, which a write
    // would create afresh.
    EXPECT_FALSE(WritePrivateProfileString("MAIN", "lp", "/b", blocker, &error));
    EXPECT_EQ(dir.Read("VI95.INI/inside"), "keep");
}

TEST(ProfileText, Windows1252FilesAreReadAsUtf8) {
    // "Paint" + 0xA5 + "/usr/bin/paint", as the old program wrote the separator.
    const std::string old = "User1=Paint\xA5/usr/bin/paint";
    // A lone 0xA5 is a continuation byte without a lead byte, so the line is not UTF-8 and is
    // decoded as Windows-1252, where it stands for U+00A5.
    EXPECT_FALSE(IsValidUtf8(old));
    EXPECT_EQ(DecodeProfileLine(old), "User1=Paint\xC2\xA5/usr/bin/paint");
    // Windows-1252 differs from Latin-1 here: byte 0x80 is the euro sign U+20AC, not a control
    // character.
    EXPECT_EQ(DecodeProfileLine("\x80"), "\xE2\x82\xAC");
    const std::string utf8 = "User1=Paint\xC2\xA5/x";
    // A line that is already valid UTF-8 passes unchanged; decoding it a second time would double
    // its two-byte characters.
    EXPECT_EQ(DecodeProfileLine(utf8), utf8);
    EXPECT_FALSE(IsValidUtf8("\xC0\x80"));     // overlong NUL
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80")); // surrogate
}

TEST(PrivateProfile, LengthCountsCharactersNotBytes) {
    kv::test::TestDir dir;
    const auto file = dir.Write("U.INI", "[PROGRAM]\nUser1=Ed\xC2\xA5/bin/ed\n");
    const auto value = GetPrivateProfileString("PROGRAM", "User1", "000", file);
    // Ten characters take eleven bytes here, since the separator needs two. A size of 4 below
    // keeps three characters, which are four bytes, so the cut never splits the separator.
    EXPECT_EQ(value.length, 10u);
    EXPECT_EQ(GetPrivateProfileString("PROGRAM", "User1", "", file, 4).text, "Ed\xC2\xA5");
}

// Files as other programs leave them: each is read as its lines say and comes back byte for
// byte when nothing is changed.
struct OddFile {
    const char* name;
    // The file exactly as stored, which need not be valid UTF-8.
    std::string bytes;
    const char* section;
    const char* key;
    std::string value; // as UTF-8
};

class ProfileOddFiles : public testing::TestWithParam<OddFile> {};

TEST_P(ProfileOddFiles, ReadAsTheirLinesSayAndKeptByteForByte) {
    const OddFile& c = GetParam();
    // Parsing works on bytes in memory, so no disk file is needed for the round trip.
    const auto profile = ProfileFile::Parse(c.bytes);
    EXPECT_EQ(profile.Value(c.section, c.key), c.value);
    EXPECT_EQ(profile.Text(), c.bytes);
    // Only the main section exists once, even behind a byte-order mark.
    EXPECT_EQ(profile.Sections().front(), "MAIN");
}

// Some literals are split after \xA9 because a hex escape takes in every hex digit that follows;
// the "d" of "diteur" would otherwise become part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Files, ProfileOddFiles,
    testing::Values(
        OddFile{"ByteOrderMark", "\xEF\xBB\xBF[MAIN]\r\nlp=/data\r\n", "MAIN", "lp", "/data"},
        // One Windows-1252 line does not make the UTF-8 lines read as Windows-1252.
        OddFile{"OneWindows1252Line",
                "[MAIN]\nTextEd=/opt/\xC3\xA9"
                "diteur\n[PROGRAM]\nUser1=Paint\xA5/bin/paint\n",
                "MAIN", "TextEd",
                "/opt/\xC3\xA9"
                "diteur"},
        OddFile{"Windows1252Value", "[MAIN]\nlp=/x\n[PROGRAM]\nUser1=Caf\xE9\xA5/bin/cafe\n",
                "PROGRAM", "User1", "Caf\xC3\xA9\xC2\xA5/bin/cafe"},
        OddFile{"MixedLineEndsAndNoFinalLineEnd", "[MAIN]\r\nlp=/a\n; note\r\nInit=1", "MAIN",
                "Init", "1"}),
    [](const testing::TestParamInfo<OddFile>& info) { return std::string(info.param.name); });

TEST(ProfileFile, AChangeRewritesOnlyItsLine) {
    // The file mixes encodings, starts with a byte-order mark and has no final line end, so a
    // change that re-encoded or normalised the whole text would show up in the comparison below.
    const std::string bytes = "\xEF\xBB\xBF; caf\xE9\r\n[MAIN]\r\nlp=/old\r\n"
                              "TextEd=/opt/\xC3\xA9"
                              "diteur\r\n[PROGRAM]\r\nUser1=Paint\xA5/p";
    auto profile = ProfileFile::Parse(bytes);
    ASSERT_TRUE(profile.SetValue("MAIN", "lp", "/new/\xC3\xA9t\xC3\xA9"));
    // The last line lacks its end. Appending first closes it with CR LF, then adds the new line
    // with its own, while the old 0xA5 byte stays as it was.
    ASSERT_TRUE(profile.SetValue("PROGRAM", "User2", "Ed\xC2\xA5/bin/ed"));
    EXPECT_EQ(profile.Text(), "\xEF\xBB\xBF; caf\xE9\r\n[MAIN]\r\nlp=/new/\xC3\xA9t\xC3\xA9\r\n"
                              "TextEd=/opt/\xC3\xA9"
                              "diteur\r\n[PROGRAM]\r\nUser1=Paint\xA5/p\r\n"
                              "User2=Ed\xC2\xA5/bin/ed\r\n");
    // Read again, every line decodes on its own.
    const auto again = ProfileFile::Parse(profile.Text());
    EXPECT_EQ(again.Value("PROGRAM", "User1"), "Paint\xC2\xA5/p");
    EXPECT_EQ(again.Value("PROGRAM", "User2"), "Ed\xC2\xA5/bin/ed");
    EXPECT_EQ(again.Value("MAIN", "lp"), "/new/\xC3\xA9t\xC3\xA9");
}

TEST(PrivateProfile, AByteOrderMarkKeepsTheMainSectionOnWrite) {
    kv::test::TestDir dir;
    // Were the mark read as part of the first line, [MAIN] would not be found and the write would
    // add a second one at the end.
    const auto file = dir.Write("VI95.INI", "\xEF\xBB\xBF[MAIN]\nlp=/a\nInit=1\n");
    EXPECT_EQ(GetPrivateProfileString("MAIN", "lp", "", file).text, "/a");
    ASSERT_TRUE(WritePrivateProfileString("MAIN", "lp", "/b", file));
    EXPECT_EQ(dir.Read("VI95.INI"), "\xEF\xBB\xBF[MAIN]\nlp=/b\nInit=1\n");
}

// Text that would end its line and start others is refused, and the file stays as it was.
struct RefusedWrite {
    const char* name;
    std::string section;
    std::string key;
    std::string value;
};

// Runs each refused text through both the file call and the parsed profile.
class ProfileRefusedWrites : public testing::TestWithParam<RefusedWrite> {};

TEST_P(ProfileRefusedWrites, LeaveTheFileAsItWas) {
    const RefusedWrite& c = GetParam();
    kv::test::TestDir dir;
    const std::string before = "[MAIN]\nlp=/earlier\n";
    const auto file = dir.Write("VI95.INI", before);
    std::string error;
    EXPECT_FALSE(WritePrivateProfileString(c.section, std::string_view(c.key),
                                           std::string_view(c.value), file, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(dir.Read("VI95.INI"), before);
    // The parsed profile refuses by itself, so code that edits it without the file call is held to
    // the same rule.
    auto profile = ProfileFile::Parse(before);
    EXPECT_FALSE(profile.SetValue(c.section, c.key, c.value));
    EXPECT_EQ(profile.Text(), before);
}

// Each row would change the file's structure if written as given. The first value, for example,
// would end the lp line and open a LAUNCHER section with a Prog1 key of its own.
INSTANTIATE_TEST_SUITE_P(
    Writes, ProfileRefusedWrites,
    testing::Values(RefusedWrite{"FolderWithSections", "MAIN", "lp",
                                 "/home/u/inj\n[LAUNCHER]\nProg1=..."},
                    RefusedWrite{"CarriageReturnInValue", "MAIN", "lp", "/a\r[X]"},
                    RefusedWrite{"LineFeedInKey", "MAIN", "l\np", "x"},
                    RefusedWrite{"CarriageReturnInKey", "MAIN", "l\rp", "x"},
                    RefusedWrite{"EqualsInKey", "MAIN", "lp=/x\nk", "x"},
                    RefusedWrite{"BracketInSection", "MAIN]\n[LAUNCHER", "Prog1", "x"},
                    RefusedWrite{"ClosingBracketInSection", "MA]IN", "lp", "x"},
                    RefusedWrite{"LineFeedInSection", "MAIN\nX", "lp", "x"}),
    [](const testing::TestParamInfo<RefusedWrite>& info) { return std::string(info.param.name); });

TEST(PrivateProfile, StaleTemporaryFilesOfTheWriterAreRemoved) {
    kv::test::TestDir dir;
    // A write whose rename never happened leaves a file by the writer's own pattern.
    dir.Write(".VI95.INI.a1B2c3", "[MAIN]\nlp=/half");
    dir.Write(".VI95.INI.Zz9yX8", "");
    dir.Write("VI95.INI", "[MAIN]\nlp=/a\n");
    dir.Write(".VI95.INI.abc", "not ours");
    dir.Write(".VI95.INI.abcdefg", "not ours");
    dir.Write(".VI95.INI.abc-de", "not ours");
    dir.Write(".WIN.INI.abcdef", "another file's");
    dir.MakeDir(".VI95.INI.qwerty");
    // Only files named by a dot, the profile's name, a dot and exactly six letters or digits are
    // removed. That fits a1B2c3 and Zz9yX8. Three or seven characters, a hyphen, another profile's
    // name or a directory keep an entry.
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.path(), "VI95.INI"), 2);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        left.push_back(entry.path().filename().string());
    }
    // A directory iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{".VI95.INI.abc", ".VI95.INI.abc-de", ".VI95.INI.abcdefg",
                                        ".VI95.INI.qwerty", ".WIN.INI.abcdef", "VI95.INI"}));
}
