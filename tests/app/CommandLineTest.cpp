/*
 * Checks how the raw arguments of a program start become options and file paths. Most cases stand
 * in one table, whose rows are parsed from the same start directory and compared field by field. A
 * field that a row does not name must come back at its default, so each row without an error also
 * shows that nothing else was switched on. The tests after the table cover the Windows kind, which
 * the table does not compare, the usage and version texts, and the path cleaning by itself.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace kv;

namespace {

using Bytes = QList<QByteArray>;

// One command line and everything the parser must make of it, started in /start/here.
struct LineCase {
    // Becomes part of the GoogleTest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    Bytes arguments; // without the program's own name
    bool info = false;
    Bytes infoFiles = {};
    Bytes files = {};
    QString home = {};
    bool noEffects = false;
    bool headlessMedia = false;
    bool help = false;
    bool version = false;
    QString errorNaming = {}; // empty: no error; else a word the one-line error must name
};

// GoogleTest finds this overload through the argument's type and prints the name of a failing row;
// without it the struct would be shown as raw bytes.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.name;
}

class CommandLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTable, ReadsTheArgumentsAsBytes) {
    const LineCase& c = GetParam();
    // The parser is given the program's name as the first argument, which the rows leave out.
    Bytes arguments{"kestrelvista95"};
    arguments.append(c.arguments);
    const app::CommandLine line = app::ParseCommandLine(arguments, "/start/here");
    // A row that expects an error ends here: the message must name the culprit and stay on one
    // line, and the other fields are not compared.
    if (!c.errorNaming.isEmpty()) {
        EXPECT_TRUE(line.error.contains(c.errorNaming)) << line.error.toStdString();
        EXPECT_FALSE(line.error.contains('\n'));
        return;
    }
    // Printing the message here shows why a row that should parse was turned down.
    EXPECT_TRUE(line.error.isEmpty()) << line.error.toStdString();
    EXPECT_EQ(line.info, c.info);
    EXPECT_EQ(line.infoFiles, c.infoFiles);
    EXPECT_EQ(line.files, c.files);
    EXPECT_EQ(line.home, c.home);
    EXPECT_EQ(line.noEffects, c.noEffects);
    EXPECT_EQ(line.headlessMedia, c.headlessMedia);
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
}

// Fields must be named in the order LineCase declares them. After "--info" each argument is a
// file, so "--help" there becomes "/start/here/--help"; before it, options still count. "--help"
// and "--version" end the reading, so a bad option after them raises no error. "../up/./x.wav"
// drops "here" from the start directory and gives "/start/up/x.wav". A hex escape swallows the hex
// digits that follow it, so a byte such as \xE9 needs a character like the dot after it.
const LineCase kCases[] = {
    {.name = "InfoTakesQtLookingNamesAsFiles",
     .arguments = {"--info", "-platform", "a b.wav"},
     .info = true,
     .infoFiles = {"/start/here/-platform", "/start/here/a b.wav"}},
    {.name = "InfoTakesAFileNamedReverse",
     .arguments = {"--info", "x.bmp", "-reverse", "y.bmp"},
     .info = true,
     .infoFiles = {"/start/here/x.bmp", "/start/here/-reverse", "/start/here/y.bmp"}},
    {.name = "InfoTakesOurOwnOptionsAsFiles",
     .arguments = {"--info", "--home", "--", "--help", "--info"},
     .info = true,
     .infoFiles = {"/start/here/--home", "/start/here/--", "/start/here/--help",
                   "/start/here/--info"}},
    {.name = "OptionsBeforeInfoStillCount",
     .arguments = {"--headless-media", "--no-effects", "--info", "/abs/A.WAV"},
     .info = true,
     .infoFiles = {"/abs/A.WAV"},
     .noEffects = true,
     .headlessMedia = true},
    {.name = "InfoKeepsBytesThatAreNotText",
     .arguments = {"--info", "caf\xE9.bmp"},
     .info = true,
     .infoFiles = {"/start/here/caf\xE9.bmp"}},
    {.name = "HomeKindAndFile",
     .arguments = {"--home", "cfg", "--windows-kind=WinNT", "pics/a.bmp"},
     .files = {"/start/here/pics/a.bmp"},
     .home = "/start/here/cfg"},
    {.name = "HomeWithEquals", .arguments = {"--home=/etc/kv"}, .home = "/etc/kv"},
    {.name = "HomeWithEqualsIsMadeAbsolute",
     .arguments = {"--home=cfg"},
     .home = "/start/here/cfg"},
    {.name = "WindowsKindAsNextArgument",
     .arguments = {"--windows-kind", "win95", "a.bmp"},
     .files = {"/start/here/a.bmp"}},
    {.name = "SeveralFilesKeepTheirOrder",
     .arguments = {"b.wav", "/abs/A.BMP", "caf\xE9.avi"},
     .files = {"/start/here/b.wav", "/abs/A.BMP", "/start/here/caf\xE9.avi"}},
    {.name = "OptionsBetweenFilesStillCount",
     .arguments = {"a.bmp", "--no-effects", "b.bmp"},
     .files = {"/start/here/a.bmp", "/start/here/b.bmp"},
     .noEffects = true},
    {.name = "DoubleDashBetweenFiles",
     .arguments = {"a.bmp", "--", "--no-effects"},
     .files = {"/start/here/a.bmp", "/start/here/--no-effects"}},
    {.name = "LoneDashIsAFile", .arguments = {"-"}, .files = {"/start/here/-"}},
    {.name = "AbsoluteFileKeepsItsCase", .arguments = {"/abs/B.Bmp"}, .files = {"/abs/B.Bmp"}},
    {.name = "RelativeFileIsCleaned", .arguments = {"../up/./x.wav"}, .files = {"/start/up/x.wav"}},
    {.name = "FileThatIsNotText",
     .arguments = {"\xFF\xFE.wav"},
     .files = {"/start/here/\xFF\xFE.wav"}},
    {.name = "DoubleDashEndsTheOptions",
     .arguments = {"--", "-reverse"},
     .files = {"/start/here/-reverse"}},
    {.name = "DoubleDashMakesInfoAFile",
     .arguments = {"--", "--info"},
     .files = {"/start/here/--info"}},
    {.name = "Help", .arguments = {"--help"}, .help = true},
    {.name = "HelpWinsOverWhatFollows",
     .arguments = {"--no-effects", "--help", "--bogus"},
     .noEffects = true,
     .help = true},
    {.name = "Version", .arguments = {"--version"}, .version = true},
    {.name = "VersionWinsOverWhatFollows", .arguments = {"--version", "--bogus"}, .version = true},
    {.name = "HelpTakesNoValue", .arguments = {"--help=all"}, .errorNaming = "--help"},
    {.name = "VersionTakesNoValue", .arguments = {"--version=2"}, .errorNaming = "--version"},
    {.name = "SwitchTakesNoValue",
     .arguments = {"--no-effects=yes"},
     .errorNaming = "--no-effects"},
    {.name = "AbbreviatedOptionIsUnknown", .arguments = {"--vers"}, .errorNaming = "--vers"},
    {.name = "KindWithoutValue", .arguments = {"--windows-kind"}, .errorNaming = "--windows-kind"},
    {.name = "KindEmpty", .arguments = {"--windows-kind="}, .errorNaming = "--windows-kind"},
    {.name = "QtOptionIsUnknown", .arguments = {"-platform", "xcb"}, .errorNaming = "-platform"},
    {.name = "UnknownLongOption", .arguments = {"--bogus", "a.bmp"}, .errorNaming = "--bogus"},
    {.name = "UnknownShortOption", .arguments = {"-reverse"}, .errorNaming = "-reverse"},
    {.name = "HomeWithoutDirectory", .arguments = {"--home"}, .errorNaming = "--home"},
    {.name = "HomeEmpty", .arguments = {"--home="}, .errorNaming = "--home"},
    {.name = "UnknownWindowsKind",
     .arguments = {"--windows-kind=os2"},
     .errorNaming = "--windows-kind"},
    {.name = "InfoWithoutFiles", .arguments = {"--info"}, .errorNaming = "--info"},
    {.name = "FileAndInfoTogether",
     .arguments = {"a.bmp", "--info", "b.bmp"},
     .errorNaming = "--info"},
};

// ValuesIn copies the rows, and each one becomes a test of its own that can fail or be run alone.
INSTANTIATE_TEST_SUITE_P(CommandLine, CommandLineTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             // Gives names such as
                             // "CommandLine/CommandLineTable.ReadsTheArgumentsAsBytes/LoneDashIsAFile",
                             // which a test filter can pick out, in place of a bare row number.
                             return std::string(info.param.name);
                         });

TEST(CommandLine, WindowsKindIsRead) {
    const auto line = app::ParseCommandLine({"kv", "--windows-kind=win31", "a.bmp"}, "/start");
    EXPECT_EQ(line.windowsKind, settings::WindowsKind::Win31);
    // Without the option the value stays empty, so a caller can tell "not given" from a chosen
    // kind.
    EXPECT_FALSE(app::ParseCommandLine({"kv", "a.bmp"}, "/start").windowsKind.has_value());
}

TEST(CommandLine, UsageNamesEveryOption) {
    const QByteArray usage = app::UsageText();
    // The entry "--  " has two spaces so that it matches only where "--" stands by itself; a bare
    // "--" would be found inside any long option. The other entries include the value's form, so
    // the usage must show it too.
    for (const char* option :
         {"--home DIR", "--windows-kind=win31|winnt|win95", "--no-effects", "--headless-media",
          "--info FILE...", "--help", "--version", "[FILE]...", "--  ", "Exit status"}) {
        EXPECT_TRUE(usage.contains(option)) << option;
    }
}

// The GNU form: the program's name and version on the first line, then the copyright.
TEST(CommandLine, VersionNamesTheProgramAndItsVersion) {
    // The text ends with a line break, so the split leaves an empty last piece: three pieces mean
    // at least two lines of text.
    const QList<QByteArray> lines = app::VersionText().split('\n');
    // An ASSERT ends the test at once, before at(1) could reach past the end of a short list.
    ASSERT_GE(lines.size(), 3);
    // The macro must be a string literal, because the compiler joins it to the text before it.
    EXPECT_EQ(lines.front(), "kestrelvista95 " KV_TEST_VERSION);
    EXPECT_TRUE(lines.at(1).startsWith("Copyright (C) "));
    EXPECT_TRUE(app::VersionText().endsWith('\n'));
}

TEST(CommandLine, AbsolutePathBytes) {
    // The double slash counts as one, ".." takes "b" away and the last dot is dropped, which
    // leaves "a/c" under the base.
    EXPECT_EQ(app::AbsolutePathBytes("a//b/../c/.", "/base"), "/base/a/c");
    // Two steps up from "/base/x" reach the root, and the third stays there.
    EXPECT_EQ(app::AbsolutePathBytes("../../..", "/base/x"), "/");
    // An absolute path ignores the base, and bytes that are not valid UTF-8 must come through
    // unchanged.
    EXPECT_EQ(app::AbsolutePathBytes("/r/\x80\x81", "/base"), "/r/\x80\x81");
}

} // namespace
