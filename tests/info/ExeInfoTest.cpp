#include "info/ExeInfo.h"

#include "common/QStringPrinting.h"
#include "fixtures/ExeFixtures.h"
#include "info/FileTypeNames.h"
#include "info/InfoPanel.h"
#include "info/LanguageNames.h"
#include "platform/desktop/ScriptedServices.h"
#include "support/TestDir.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using namespace kv::info;
namespace exe = kv::fixtures::exe;
using kv::formats::VersionBlock;

QByteArray Q(const std::filesystem::path& path) {
    return QByteArray::fromStdString(path.string());
}

// Eight pixels a character: a value is wrapped once it is longer than 34 characters.
int EightPerChar(const QString& text) {
    // A fixed width keeps the wrapping tests independent of the fonts on the machine: 34
    // characters make 272 pixels, and the next one passes the limit.
    return static_cast<int>(text.size()) * 8;
}

VersionBlock Block(const exe::VersionSpec& shape, bool wide = true) {
    // The flag both chooses how the resource is encoded and tells the reader how to decode it, so
    // the two must be the same value.
    return VersionBlock{exe::MakeVersionResource(shape, wide), wide};
}

// The program can be built without an icon, which the icon panel test needs, and as 64-bit PE. The
// version resource is present in either case, with type 16 and id 1.
exe::Bytes PeWith(const exe::VersionSpec& shape, bool pe64 = false, bool icon = true) {
    std::vector<exe::ResourceSpec> resources;
    if (icon) {
        resources = exe::IconResources({{32, 32, 4, 0x12}});
    }
    resources.push_back({16, 1, exe::MakeVersionResource(shape, true)});
    exe::PeOptions options;
    options.pe64 = pe64;
    return exe::MakePe(resources, options);
}

TEST(ExeInfo, VersionWordsAreHighDotLow) {
    // The upper and lower 16 bits are written as plain decimals: 3 << 16 | 10 gives "3.10", and
    // 103 has an upper half of 0. Nothing is padded with zeros.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {3u << 16 | 10, "3.10"}, {103, "0.103"}, {0, "0.0"}, {0xFFFFFFFFu, "65535.65535"}};
    for (const auto& [word, text] : cases) {
        EXPECT_EQ(FormatVersionWord(word), QString::fromLatin1(text)) << word;
    }
}

// One table serves both code pages and languages, so 0x4E4 and 0x409 are looked up in the same
// way. A number that is not listed, a negative one included, must give "Undefined" rather than an
// empty name. The texts are compared exactly, spelling included.
TEST(ExeInfo, LanguageTableHoldsCodePagesAndLanguages) {
    const std::pair<int, const char*> cases[] = {
        {0x000, "Seven-bit ASCII"},
        {0x3A4, "Windows - Japan"},
        {0x4B0, "Unicode"},
        {0x4E4, "Windows - Multiligual (U. S. Standard)"},
        {0x4E8, "Windows - Arabic"},
        {0x401, "Arabic"},
        {0x407, "German"},
        {0x409, "U.S. English"},
        {0x40A, "Castillian Spanish"},
        {0x414, "Norwegian - Bokm\xC3\xA5l"},
        {0x416, "Brazilian Portugese"},
        {0x41B, "Sl\xC3\xB3vak"},
        {0x421, "Bahasa"},
        {0x804, "Simplified Chinese"},
        {0x80C, "Belgian French"},
        {0x422, "Undefined"},
        {0x80B, "Undefined"},
        {0x4E1, "Undefined"},
        {-1, "Undefined"},
    };
    for (const auto& [number, name] : cases) {
        EXPECT_EQ(LanguageName(number), QString::fromUtf8(name)) << std::hex << number;
    }
}

TEST(ExeInfo, FileTypeTableNamesTheKnownTypes) {
    const char* names[] = {"N/A",
                           "Application",
                           "Dynamic Link Library",
                           "Device Driver",
                           "Font Resource",
                           "Virtual Device",
                           "",
                           "Static Link Library",
                           ""};
    // The position in the array is the type number. Types 6 and 8 are expected to have an empty
    // name, which is not the same as the "N/A" of type 0.
    for (std::uint32_t type = 0; type < std::size(names); ++type) {
        EXPECT_EQ(FileTypeName(type), QString::fromLatin1(names[type])) << type;
    }
    // A number far outside the table, with its top bit set, must also give an empty name instead
    // of reading past the table.
    EXPECT_EQ(FileTypeName(0x80000001u), QString());
}

// A resource without a translation list and one with an empty list are separate cases, hence
// withList beside the pairs. The key is the language followed by the code page, in four
// hexadecimal digits each.
struct TranslationCase {
    const char* what;
    bool withList;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs;
    const char* key;
    const char* language;
};

// U.S. English wins wherever it stands in the list; the second case has it first to tell this rule
// from "take the last". Without it the last pair counts, so French then German gives 040704E2.
// With no pair at all, the key falls back to 04090000.
TEST(ExeInfo, TranslationPrefersUsEnglishElseTheLastPair) {
    const TranslationCase cases[] = {
        {"German and U.S. English",
         true,
         {{0x407, 0x4E4}, {0x409, 0x4E4}},
         "040904E4",
         "U.S. English"},
        {"U.S. English first", true, {{0x409, 0x4B0}, {0x407, 0x4E4}}, "040904B0", "U.S. English"},
        {"only German", true, {{0x407, 0x4E4}}, "040704E4", "German"},
        {"French then German", true, {{0x40C, 0x4E4}, {0x407, 0x4E2}}, "040704E2", "German"},
        {"language neutral", true, {{0x000, 0x4B0}}, "000004B0", "Seven-bit ASCII"},
        {"unknown language", true, {{0x43F, 0x4E4}}, "043F04E4", "Undefined"},
        {"no translation list", false, {}, "04090000", "U.S. English"},
        {"empty translation list", true, {}, "04090000", "U.S. English"},
    };
    for (const auto& c : cases) {
        exe::VersionSpec shape;
        shape.withTranslations = c.withList;
        shape.translations = c.pairs;
        const SelectedTranslation selected = SelectTranslation(Block(shape));
        EXPECT_EQ(kv::formats::TranslationKey(selected.translation), c.key) << c.what;
        EXPECT_EQ(selected.languageName, QString::fromUtf8(c.language)) << c.what;
    }
}

TEST(ExeInfo, StringsAreLookedUpUnderTheSelectedTranslation) {
    exe::VersionSpec shape;
    shape.translations = {{0x407, 0x4E4}};
    // The English table comes first but German is the listed translation, so taking the first
    // table would return the wrong name. The German comment is present but empty, and must read
    // "N/A" just like the missing company name.
    shape.tables = {{"040904E4", {{"ProductName", "English Name"}}},
                    {"040704E4", {{"ProductName", "Deutscher Name"}, {"Comments", ""}}}};
    const VersionBlock block = Block(shape);
    const auto translation = SelectTranslation(block).translation;
    EXPECT_EQ(QueryVersionString(block, translation, QStringLiteral("ProductName")),
              QStringLiteral("Deutscher Name"));
    EXPECT_EQ(QueryVersionString(block, translation, QStringLiteral("Comments")),
              QStringLiteral("N/A"));
    EXPECT_EQ(QueryVersionString(block, translation, QStringLiteral("CompanyName")),
              QStringLiteral("N/A"));

    // Without a list the key becomes 04090000. A table stored under exactly that key must be
    // found.
    shape.withTranslations = false;
    shape.tables = {{"04090000", {{"ProductName", "Fallback Name"}}}};
    const VersionBlock fallback = Block(shape);
    EXPECT_EQ(QueryVersionString(fallback, SelectTranslation(fallback).translation,
                                 QStringLiteral("ProductName")),
              QStringLiteral("Fallback Name"));
}

// Lines up to 3 are the common ones, so the program's own lines start at 4. When the last line is
// 3, the result is empty.
QStringList Shown(const InfoLines& lines) {
    QStringList shown;
    for (int i = 4; i <= lines.InfoLastLine; ++i) {
        shown << lines.Line(i);
    }
    return shown;
}

struct StringTableCase {
    const char* name;
    bool withList;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs;
    std::vector<std::string> tables; // keys, each holding a ProductName
    bool wide;
    const char* key;
    const char* language;
};

// GoogleTest finds this function through the type's namespace and prints the short name when a
// case fails, instead of a dump of the bytes.
void PrintTo(const StringTableCase& c, std::ostream* os) {
    *os << c.name;
}

class ExeStringTable : public ::testing::TestWithParam<StringTableCase> {};

// The strings come from the table the translation list names, else from the first one the
// resource has, in a program read from disk as the panel reads it.
TEST_P(ExeStringTable, StringsComeFromATableThatExists) {
    const auto& c = GetParam();
    exe::VersionSpec shape;
    shape.withTranslations = c.withList;
    shape.translations = c.pairs;
    // The description may come with tables of its own. They are removed so that the resource holds
    // just those of the case.
    shape.tables.clear();
    for (const std::string& key : c.tables) {
        // The key is part of the product name, so the text on the panel shows which table was
        // read.
        shape.tables.push_back({key, {{"ProductName", "Name from " + key}}});
    }
    const kv::test::TestDir dir;
    // Wide cases become a PE program, the others a 16-bit NE one with narrow text, so both readers
    // are covered by the same expectations.
    const exe::Bytes program =
        c.wide ? PeWith(shape) : exe::MakeNe({{16, 1, exe::MakeVersionResource(shape, false)}});
    const auto block = ReadVersionBlock(Q(dir.Write(c.wide ? "tool.exe" : "tool.dll", program)));
    ASSERT_TRUE(block.has_value());
    // Unlike SelectTranslation, this choice has to end at a table that is present, so it may
    // differ from what the list names.
    const SelectedTranslation selected = SelectStringTable(*block);
    EXPECT_EQ(kv::formats::TranslationKey(selected.translation), c.key);
    EXPECT_EQ(selected.languageName, QString::fromUtf8(c.language));

    InfoLines lines;
    ShowExeInfo(lines, block, EightPerChar);
    const QString product = QStringLiteral("Product Name: \t\tName from ") + QString(c.key);
    EXPECT_TRUE(Shown(lines).contains(product)) << Shown(lines).join('|').toStdString();
    EXPECT_TRUE(Shown(lines).contains(QStringLiteral("Language: \t\t") + c.language));
}

// In the first case the list asks for 040904E4 but the resource has just 040904B0, so that one is
// used and its language shown. With several tables and no match, the first is taken, here the
// French one. A table that the list does name wins even when it stands second, as 040704E4 does.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExeStringTable,
    ::testing::Values(
        StringTableCase{"OtherCodePage",
                        true,
                        {{0x409, 0x4E4}},
                        {"040904B0"},
                        true,
                        "040904B0",
                        "U.S. English"},
        StringTableCase{"OtherLanguage",
                        true,
                        {{0x407, 0x4E4}},
                        {"040904E4"},
                        true,
                        "040904E4",
                        "U.S. English"},
        StringTableCase{
            "NoListAndAGermanTable", false, {}, {"040704E4"}, true, "040704E4", "German"},
        StringTableCase{"FirstOfSeveralTables",
                        true,
                        {{0x409, 0x4E4}},
                        {"040C04E4", "041104E4"},
                        true,
                        "040C04E4",
                        "French"},
        StringTableCase{"NamedTableStillWins",
                        true,
                        {{0x407, 0x4E4}},
                        {"040904E4", "040704E4"},
                        true,
                        "040704E4",
                        "German"},
        StringTableCase{"SixteenBitProgram",
                        true,
                        {{0x409, 0x4E4}},
                        {"04070000"},
                        false,
                        "04070000",
                        "German"}),
    [](const auto& info) { return std::string(info.param.name); });

// There is no table to fall back on here, so the pair from the list stays, and the language line
// can still be filled.
TEST(ExeInfo, WithoutStringTablesTheTranslationListStands) {
    exe::VersionSpec shape;
    shape.translations = {{0x407, 0x4E4}};
    shape.tables.clear();
    const SelectedTranslation selected = SelectStringTable(Block(shape));
    EXPECT_EQ(kv::formats::TranslationKey(selected.translation), "040704E4");
    EXPECT_EQ(selected.languageName, QStringLiteral("German"));
}

// A resource with nearly everything in it. The list names German first, but U.S. English is listed
// too and has the only table, so the strings come from there. Two values are special: the comment
// has a double space in the middle, and the trademarks begin with "N/A". The file type 2 stands
// for a library.
exe::VersionSpec FullSpec() {
    exe::VersionSpec shape;
    shape.fileType = 2;
    shape.translations = {{0x407, 0x4E4}, {0x409, 0x4E4}};
    shape.tables = {{"040904E4",
                     {{"Comments", "Internal build  (do not ship)"},
                      {"CompanyName", "Kestrel Works"},
                      {"FileDescription", "Sample Tool"},
                      {"InternalName", "SAMPLE"},
                      {"OriginalFilename", "SAMPLE.DLL"},
                      {"LegalTrademarks", "N/A here"},
                      {"ProductName", "Kestrel Sample"},
                      {"ProductVersion", "3.10"},
                      {"LegalCopyright", "Copyright \xC2\xA9 1995"}}}};
    return shape;
}

TEST(ExeInfo, ResourceFillsVersionCopyrightAndValueLines) {
    InfoLines lines;
    lines[4] = QStringLiteral("common empty line");
    const ExeInfoShown shown = ShowExeInfo(lines, Block(FullSpec()), EightPerChar);
    // The comment ends at its double space and keeps one space, so "(do not ship)" is not shown.
    // The trademarks line is missing because its value begins with "N/A". The language comes from
    // the chosen translation, not from a string of the table.
    const QStringList expected = {
        QStringLiteral("Version: \t\t\t3.10.0.103"),
        QStringLiteral("Copyright: \t\tCopyright \u00A9 1995"),
        QString(),
        QStringLiteral("\t\t- Version Information -"),
        QStringLiteral("Comments: \t\tInternal build "),
        QStringLiteral("Company Name: \t\tKestrel Works"),
        QStringLiteral("File Description: \t\tSample Tool"),
        QStringLiteral("Internal Name: \t\tSAMPLE"),
        QStringLiteral("Language: \t\tU.S. English"),
        QStringLiteral("Original Filename: \t\tSAMPLE.DLL"),
        QStringLiteral("Product Name: \t\tKestrel Sample"),
        QStringLiteral("Product Version: \t\t3.10"),
        QStringLiteral("File Type: \t\tDynamic Link Library"),
    };
    ASSERT_EQ(lines.InfoLastLine, 4 + expected.size() - 1);
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines.Line(4 + i), expected[i]) << "line " << 4 + i;
    }
    ASSERT_TRUE(shown.heading.has_value());
    EXPECT_EQ(*shown.heading, QStringLiteral("File Information"));
    EXPECT_EQ(shown.settings, SettingsAreaState::StillMediaSettings);
}

TEST(ExeInfo, MissingValuesAreLeftOutAndCopyrightSaysNA) {
    exe::VersionSpec shape;
    shape.fileType = 6; // no name: an empty value line
    shape.tables = {{"040904E4", {{"ProductName", "Only Product"}, {"LegalCopyright", ""}}}};
    InfoLines lines;
    ShowExeInfo(lines, Block(shape), EightPerChar);
    EXPECT_EQ(lines.Line(5), QStringLiteral("Copyright: \t\tN/A"));
    EXPECT_EQ(lines.Line(8), QStringLiteral("Language: \t\tU.S. English"));
    EXPECT_EQ(lines.Line(9), QStringLiteral("Product Name: \t\tOnly Product"));
    EXPECT_EQ(lines.Line(10), QStringLiteral("File Type: \t\t"));
    EXPECT_EQ(lines.InfoLastLine, 10);

    // Type 6 has an empty name and keeps its line, but type 0 is named "N/A" and loses it, so the
    // last line goes from 10 to 9.
    shape.fileType = 0; // "N/A" is left out like a missing value
    InfoLines untyped;
    ShowExeInfo(untyped, Block(shape), EightPerChar);
    EXPECT_EQ(untyped.InfoLastLine, 9);
}

TEST(ExeInfo, LongValuesWrapAtTheFirstSpaceFromCharacter35) {
    std::string comment;
    // The words are numbered, so no two are alike and a lost or repeated piece would show. The
    // loop stops at 125 characters, and removing the final space leaves 124.
    for (int word = 0; comment.size() < 120; ++word) {
        comment += "word" + std::to_string(word) + "xx ";
    }
    comment.pop_back();
    ASSERT_GE(comment.size(), 120u);
    exe::VersionSpec shape;
    shape.tables = {{"040904E4", {{"Comments", comment}, {"LegalCopyright", comment}}}};
    InfoLines lines;
    ShowExeInfo(lines, Block(shape), EightPerChar);

    const QString prefix = QStringLiteral("\r\n\t\t\t");
    for (const int index : {5, 8}) {
        const QString line = lines.Line(index);
        // The label ends with two tabs, so the value starts two characters after the first tab.
        const QString value = line.mid(line.indexOf(QLatin1Char('\t')) + 2);
        const QStringList pieces = value.split(prefix);
        ASSERT_GE(pieces.size(), 3) << line.toStdString();
        // A break is inserted after a space and removes nothing, so the joined pieces must give
        // back the whole text.
        EXPECT_EQ(pieces.join(QString()), QString::fromStdString(comment));
        for (int i = 0; i + 1 < pieces.size(); ++i) {
            // Each piece ends with the first space at or after position 35 of what was left.
            EXPECT_TRUE(pieces[i].endsWith(QLatin1Char(' '))) << pieces[i].toStdString();
            EXPECT_GE(pieces[i].size(), 35);
            // Position 34 is the 35th character. The first words take 8 characters each with their
            // space, so the first space from there is at position 39 and the first piece has 40
            // characters.
            EXPECT_EQ(pieces[i].indexOf(QLatin1Char(' '), 34), pieces[i].size() - 1);
        }
    }
}

// No measuring function is passed here, so the default one is used. Sixty letters m are meant to
// be far too wide in a usual font and the company name well within the limit, so exact widths do
// not matter.
TEST(ExeInfo, PanelFontWrapsALongCommentButNotAShortOne) {
    const std::string comment(60, 'm');
    exe::VersionSpec shape;
    shape.tables = {
        {"040904E4",
         {{"Comments", comment + " " + comment + " tail"}, {"CompanyName", "Kestrel Works"}}}};
    InfoLines lines;
    ShowExeInfo(lines, Block(shape));
    EXPECT_TRUE(lines.Line(8).contains(QStringLiteral("\r\n\t\t\t")))
        << lines.Line(8).toStdString();
    EXPECT_EQ(lines.Line(9), QStringLiteral("Company Name: \t\tKestrel Works"));
}

TEST(ExeInfo, NoResourceShowsTheCommonLinesOnly) {
    InfoLines lines;
    lines[6] = QStringLiteral("left over");
    const ExeInfoShown shown = ShowExeInfo(lines, std::nullopt, EightPerChar);
    EXPECT_EQ(lines.InfoLastLine, 3);
    ASSERT_TRUE(shown.heading.has_value());
    EXPECT_EQ(*shown.heading, QStringLiteral("File Information"));
    EXPECT_EQ(shown.settings, SettingsAreaState::StillMediaSettings);
}

TEST(ExeInfo, ResourceWithoutFixedRecordKeepsHeadingAndSettings) {
    const exe::Bytes bytes =
        exe::VersionNode("VS_VERSION_INFO", {}, 0, false,
                         {exe::VersionNode("StringFileInfo", {}, 0, true, {}, true)}, true);
    InfoLines lines;
    lines[4] = QStringLiteral("kept");
    const ExeInfoShown shown = ShowExeInfo(lines, VersionBlock{bytes, true}, EightPerChar);
    EXPECT_EQ(lines.InfoLastLine, 3);
    EXPECT_EQ(lines.Line(4), QStringLiteral("kept"));
    EXPECT_FALSE(shown.heading.has_value());
    EXPECT_EQ(shown.settings, std::nullopt);
}

struct ProgramCase {
    const char* what;
    exe::Bytes file;
    const char* name;
};

TEST(ExeInfo, ProgramsOfEveryKindShowTheirResource) {
    exe::VersionSpec shape = FullSpec();
    shape.fileType = 1;
    for (auto& [name, value] : shape.tables[0].values) {
        if (name == "LegalTrademarks") {
            value = "Kestrel\xE2\x84\xA2 \xE2\x82\xAC";
        }
    }
    // The same description is written as 32-bit PE, 64-bit PE and 16-bit NE, and the three must
    // give the same lines.
    const ProgramCase cases[] = {
        {"PE32", PeWith(shape), "TOOL.EXE"},
        {"PE32+", PeWith(shape, true), "TOOL64.EXE"},
        {"NE", exe::MakeNe({{16, 1, exe::MakeVersionResource(shape, false)}}), "TOOL16.EXE"},
    };
    kv::test::TestDir dir;
    for (const auto& c : cases) {
        const QByteArray path = Q(dir.Write(c.name, c.file));
        const auto block = ReadVersionBlock(path);
        ASSERT_TRUE(block.has_value()) << c.what;
        InfoLines lines;
        ShowExeInfo(lines, block, EightPerChar);
        EXPECT_EQ(lines.Line(4), QStringLiteral("Version: \t\t\t3.10.0.103")) << c.what;
        // PE text is UTF-16 and NE text Windows-1252: both give the copyright sign.
        EXPECT_EQ(lines.Line(5), QStringLiteral("Copyright: \t\tCopyright \u00A9 1995")) << c.what;
        EXPECT_EQ(lines.Line(10), QStringLiteral("File Description: \t\tSample Tool")) << c.what;
        EXPECT_EQ(lines.Line(14), QStringLiteral("Legal Trademarks: \t\tKestrel\u2122 \u20AC"))
            << c.what;
        EXPECT_EQ(lines.Line(lines.InfoLastLine), QStringLiteral("File Type: \t\tApplication"))
            << c.what;
        EXPECT_EQ(GetFileDescription(path), QStringLiteral("Sample Tool")) << c.what;
    }
}

// The file name, without its directory, is used when there is no version resource, when the file
// is no program and when it does not exist. A resource that merely lacks a description gives "N/A"
// instead, so the fallback depends on the resource and not on the string.
TEST(ExeInfo, FileDescriptionFallsBackToTheFileName) {
    kv::test::TestDir dir;
    const QByteArray bare = Q(dir.Write("sub/Plain.dll", exe::MakePe(exe::IconResources({{}}))));
    EXPECT_EQ(GetFileDescription(bare), QStringLiteral("Plain.dll"));
    const QByteArray text = Q(dir.Write("notes.exe", std::string_view("not a program")));
    EXPECT_EQ(GetFileDescription(text), QStringLiteral("notes.exe"));
    EXPECT_EQ(GetFileDescription(Q(dir.path() / "Missing.exe")), QStringLiteral("Missing.exe"));

    exe::VersionSpec shape;
    shape.tables = {{"040904E4", {{"CompanyName", "No description"}}}};
    const QByteArray undescribed = Q(dir.Write("undescribed.exe", PeWith(shape)));
    EXPECT_EQ(GetFileDescription(undescribed), QStringLiteral("N/A"));
}

TEST(ExeInfo, IconComesFromTheProgramsFirstIcon) {
    // The 32 x 32 image is expected although the 16 x 16 one is listed first.
    const exe::Bytes pe = exe::MakePe(exe::IconResources({{16, 16, 4, 0x22}, {32, 32, 8, 0x05}}));
    const kv::formats::MemorySource source(pe);
    const auto image = ExeIconImage(source);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(32, 32));

    const exe::Bytes noIcon = exe::MakePe({{16, 1, exe::MakeVersionResource({}, true)}});
    EXPECT_FALSE(ExeIconImage(kv::formats::MemorySource(noIcon)).has_value());
    // The bytes are 300 times the letter M, so the file does not even start with the "MZ"
    // signature. It must give no icon, just like the valid program without one.
    const exe::Bytes junk(300, 0x4D);
    EXPECT_FALSE(ExeIconImage(kv::formats::MemorySource(junk)).has_value());
}

TEST(ExeInfo, IconPanelShowsOnlyWhenTheFileHasAnIcon) {
    kv::test::TestDir dir;
    const QByteArray withIcon = Q(dir.Write("icon.exe", PeWith(FullSpec())));
    const QByteArray without = Q(dir.Write("plain.exe", PeWith(FullSpec(), false, false)));
    QLabel panIcon;
    EXPECT_TRUE(ShowExeIcon(panIcon, withIcon));
    EXPECT_FALSE(panIcon.isHidden());
    EXPECT_EQ(panIcon.pixmap().size(), QSize(32, 32));
    // The same label is used again, so the icon of the first program must be removed as well as
    // hidden; otherwise it could reappear with the wrong file.
    EXPECT_FALSE(ShowExeIcon(panIcon, without));
    EXPECT_TRUE(panIcon.isHidden());
    EXPECT_TRUE(panIcon.pixmap().isNull());
}

TEST(ExeInfo, RoutineFillsThePanel) {
    kv::test::TestDir dir;
    const QByteArray path = Q(dir.Write("TOOL.EXE", PeWith(FullSpec())));
    InfoPanel panel;
    // The panel is first put into the state that a video would leave behind. The routine must
    // replace the heading and hide the sample button, not just fill in the lines.
    panel.Label8->setText(QStringLiteral("Digital Video Information"));
    panel.TimedMediaSettings();
    InfoLines lines;
    const InfoRoutine routine = VersionInfoRoutine(panel);
    routine(lines, FileNamesOf(path));
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("File Information"));
    // The panel itself is never shown, so visibility is checked with isHidden, which reports the
    // widget's own state and not that of its parents.
    EXPECT_TRUE(panel.CmdSample->isHidden());
    EXPECT_FALSE(panel.PanIcon->isHidden());
    EXPECT_EQ(lines.Line(4), QStringLiteral("Version: \t\t\t3.10.0.103"));
    EXPECT_EQ(lines.InfoLastLine, 16);

    // A program without a version resource still shows its icon.
    const QByteArray bare = Q(dir.Write("BARE.EXE", exe::MakePe(exe::IconResources({{}}))));
    // The icon is hidden again so that the second run has to show it by itself. The icon does not
    // depend on the version resource: this program has none, and its lines stop at 3.
    panel.PanIcon->hide();
    InfoLines bareLines;
    routine(bareLines, FileNamesOf(bare));
    EXPECT_EQ(bareLines.InfoLastLine, 3);
    EXPECT_FALSE(panel.PanIcon->isHidden());
}

TEST(ExeInfo, InformationOnlyProgramTakesTheVersionRoute) {
    kv::test::TestDir dir;
    const auto path = dir.Write("TOOL.EXE", PeWith(FullSpec()));
    kv::platform::ScriptedPrompter prompter;
    AttributeContext context;
    context.prompter = &prompter;
    context.CurrentMediaFile = Q(path);
    InfoPanel panel;
    InfoLines lines;
    // The routine is registered under the version kind, and FillFileInfo must pick it for this
    // file by itself. If it did not, the version lines and the new heading would be missing.
    const InfoRoutines routines = {{InfoRoutineKind::ExeVersion, VersionInfoRoutine(panel)}};
    const FileInfoFill fill =
        FillFileInfo(CurrentPlayer::InfoOnly, context, lines, routines, QLocale(QLocale::English));
    const QString text = fill.pieces.join(QString());
    // The pieces joined together must start with the common lines, go on with the version lines
    // separated by CR LF, and end at the file type without a line break after it.
    EXPECT_TRUE(text.startsWith(QStringLiteral("File Name: \t\tTOOL.EXE\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nVersion: \t\t\t3.10.0.103\r\nCopyright: ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\nFile Type: \t\tDynamic Link Library")));
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("File Information"));
}

} // namespace
