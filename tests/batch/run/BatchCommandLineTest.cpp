/*
 * Tests batch runs started from the command line in two stages. The first feeds word lists to
 * ParseCommandLine and checks the error text, the paths and the help, without touching any file.
 * The second uses CommandScene to lay out a home, pictures and a batch file in a temporary folder,
 * then parses and runs a command on them through RunBatchCommand. Its cases judge a run by its
 * status, the files in the target folder and the log in the home. In these cases 0 means that
 * everything was done, 1 that something was skipped or there was nothing to undo, and 2 that the
 * run was refused.
 */
#include "app/BatchCommandLineRun.h"
#include "app/CommandLine.h"
#include "common/QStringPrinting.h"
#include "fixtures/ImageFixtures.h"
#include "platform/image/ImageFile.h"
#include "support/TestDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using kv::app::CommandLine;
using kv::app::ParseCommandLine;
namespace stdfs = std::filesystem;

// The first argument is the program's own name, as in argv, and "/start" serves as the current
// folder against which relative paths are resolved.
CommandLine Parse(std::initializer_list<const char*> words) {
    QList<QByteArray> arguments{"kestrelvista95"};
    for (const char* word : words) {
        arguments.push_back(word);
    }
    return ParseCommandLine(arguments, "/start");
}

struct UsageRow {
    const char* name;
    std::vector<const char*> words;
    // Compared as the whole text, so a change of wording in the parser has to be repeated in the
    // rows.
    const char* error; // "" when the line is right
};

class BatchUsage : public ::testing::TestWithParam<UsageRow> {};

TEST_P(BatchUsage, IsReadOrRefused) {
    const UsageRow& row = GetParam();
    QList<QByteArray> arguments{"kestrelvista95"};
    for (const char* word : row.words) {
        arguments.push_back(word);
    }
    const CommandLine line = ParseCommandLine(arguments, "/start");
    EXPECT_EQ(line.error, QString::fromUtf8(row.error));
    // Holds for refused lines too, and for a lone --undo-batch: the batch part is filled in as
    // soon as a batch option is met, whatever error follows.
    EXPECT_TRUE(line.batch.has_value());
}

// Each refused row breaks a single rule, so the message can only come from that rule. The accepted
// rows also show that a value may follow as the next word or after an equals sign, and that the
// format may be in lower case.
std::vector<UsageRow> UsageRows() {
    return {
        {"SaveAs", {"--batch", "a.kvb", "--to", "out", "--format", "jpg", "--quality=90"}, ""},
        {"Rename",
         {"--home", "/h", "--batch=a.kvb", "--to", "/out", "--rename", "--counter", "0F,2",
          "--hex"},
         ""},
        {"ExtensionWithFormat",
         {"--batch", "a.kvb", "--to", "o", "--format", "TIF", "--rename", "--ext", "DOC"},
         "--ext and --counter-in-extension cannot be given with --format"},
        {"ExtensionCounterWithFormat",
         {"--batch", "a.kvb", "--to", "o", "--format", "TIF", "--rename", "--counter", "1",
          "--counter-in-extension"},
         "--ext and --counter-in-extension cannot be given with --format"},
        {"NoTarget", {"--batch", "a.kvb", "--format", "BMP"}, "--batch needs --to DIR"},
        {"NothingToDo",
         {"--batch", "a.kvb", "--to", "o"},
         "--batch needs --format, --rename or both"},
        {"RenameOptionWithoutRename",
         {"--batch", "a.kvb", "--to", "o", "--format", "BMP", "--base", "X"},
         "--base, --ext and the counter options need --rename"},
        {"UnknownFormat",
         {"--batch", "a.kvb", "--to", "o", "--format", "PNG"},
         "--format takes BMP, EPS, GIF, JPG, PCX or TIF"},
        {"QualityOutOfRange",
         {"--batch", "a.kvb", "--to", "o", "--format", "JPG", "--quality", "0"},
         "--quality takes a number from 1 to 100"},
        {"TiffOptionsWithoutTiff",
         {"--batch", "a.kvb", "--to", "o", "--format", "GIF", "--append"},
         "--tiff and --append need --format TIF"},
        {"BadCounter",
         {"--batch", "a.kvb", "--to", "o", "--rename", "--counter", "1,"},
         "--counter takes START or START,STEP"},
        {"UnknownOption",
         {"--batch", "a.kvb", "--to", "o", "--rename", "--fast"},
         "unknown option --fast"},
        {"SwitchWithValue",
         {"--batch", "a.kvb", "--to", "o", "--rename", "--hex=1"},
         "option --hex takes no value"},
        {"FileName",
         {"--batch", "a.kvb", "--to", "o", "--rename", "x.bmp"},
         "a batch run takes no file names (x.bmp)"},
        {"Undo", {"--undo-batch"}, ""},
        {"UndoWithTarget",
         {"--undo-batch", "--to", "o"},
         "--undo-batch cannot be given with --batch or --to"},
    };
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores only.
INSTANTIATE_TEST_SUITE_P(Rows, BatchUsage, ::testing::ValuesIn(UsageRows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BatchUsage, PathsAreMadeAbsoluteAndHelpNamesEveryOption) {
    const CommandLine line =
        Parse({"--batch", "lists/a.kvb", "--to", "../out", "--home", "h", "--rename"});
    ASSERT_TRUE(line.error.isEmpty()) << line.error.toStdString();
    EXPECT_EQ(line.batch->batchFile, "/start/lists/a.kvb");
    // "../out" is resolved against /start and normalised, and the target gets a closing slash,
    // which the home does not.
    EXPECT_EQ(line.batch->targetDir, "/out/");
    EXPECT_EQ(line.home, "/start/h");
    // Help is recognised even though this line has neither a target nor anything to do.
    EXPECT_TRUE(Parse({"--batch", "a.kvb", "--help"}).help);
    const QByteArray usage = kv::app::UsageText();
    for (const char* option :
         {"--batch", "--to", "--format", "--quality", "--tiff", "--append", "--rename", "--base",
          "--ext", "--counter", "--hex", "--decrease", "--counter-in-extension", "--long-names",
          "--replace", "--undo-batch"}) {
        // A blank or line end must follow the option, otherwise "--counter" would be found inside
        // "--counter-in-extension" even if it had no entry of its own.
        EXPECT_TRUE(usage.contains(QByteArray(option) + ' ') ||
                    usage.contains(QByteArray(option) + '\n'))
            << option;
    }
}

// A home, three pictures, a batch file naming them and a target folder.
struct CommandScene {
    kv::test::TestDir dir;
    stdfs::path home = dir.MakeDir("home");
    stdfs::path out = dir.MakeDir("out");
    stdfs::path batch;

    explicit CommandScene(int count = 3) {
        std::string text =
            "D95095 Kestrelvista 95 Batch File\r\n" + std::string(42, '0') + "\r\n500500500150\r\n";
        for (int i = 0; i < count; ++i) {
            // Each picture gets its own width, 20, 21, 22 and so on, so an output can be traced
            // back to its source.
            const auto bytes = kv::fixtures::BmpFile(20 + i, 10, 24);
            const std::string name = "pic" + std::to_string(i) + ".bmp";
            dir.Write("pics/" + name, std::span<const std::uint8_t>(bytes));
            text += "pics/" + name + "\r\n"; // relative: under the batch file's folder
        }
        // Written beside the pics folder, because the relative entries are looked up from where
        // the batch file lies.
        batch = dir.Write("list.kvb", text);
    }

    // Puts the scene's home, batch file and target in front of the given words, then parses and
    // runs the line. These paths are absolute, so "/" as the current folder has no influence on
    // them. A parse error is recorded as a failure but does not stop the run, so callers still
    // receive a status.
    int Run(std::initializer_list<const char*> more) {
        const std::string homeText = home.string();
        const std::string batchText = batch.string();
        const std::string outText = out.string();
        QList<QByteArray> arguments{"kestrelvista95",  "--home", homeText.c_str(), "--batch",
                                    batchText.c_str(), "--to",   outText.c_str()};
        for (const char* word : more) {
            arguments.push_back(word);
        }
        const CommandLine line = ParseCommandLine(arguments, "/");
        EXPECT_TRUE(line.error.isEmpty()) << line.error.toStdString();
        return kv::app::RunBatchCommand(line);
    }

    std::vector<std::string> Outputs() const {
        std::vector<std::string> names;
        for (const auto& item : stdfs::directory_iterator(out)) {
            names.push_back(item.path().filename().string());
        }
        // A directory iterator gives no fixed order, so the names are sorted to make them
        // comparable with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(BatchCommand, RenamesAndSavesAsTiffGroup4WithoutQuestions) {
    CommandScene s;
    EXPECT_EQ(s.Run({"--format", "TIF", "--tiff", "group4", "--rename", "--base", "SCAN",
                     "--counter", "0F", "--hex"}),
              0);
    // Counting in hexadecimal from 0F gives 0F, 10, 11, and the two-digit width of the start text
    // is kept.
    EXPECT_EQ(s.Outputs(), (std::vector<std::string>{"SCAN0F.tif", "SCAN10.tif", "SCAN11.tif"}));
    const auto page = kv::image::ImageFile::Load((s.out / "SCAN11.tif").string());
    ASSERT_TRUE(page.Ok());
    // SCAN11 is the third picture, so its width is 20 + 2. One bit per pixel follows from Group 4,
    // which codes only black and white, so the 24-bit source had to be reduced.
    EXPECT_EQ(page.image.facts.width, 22);
    EXPECT_EQ(page.image.facts.bitsPerPixel, 1);
    const std::string log = kv::test::ReadWholeFile(s.home / "BATCHLOG.TXT");
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5);
    EXPECT_NE(log.find("Batch File: " + s.batch.string() + "\r\n"), std::string::npos);
    // The run reads the home's settings and never writes them.
    EXPECT_FALSE(stdfs::exists(s.home / "VI95.INI"));
}

TEST(BatchCommand, AnExistingTargetIsKeptUnlessReplaceIsGiven) {
    CommandScene s(2);
    s.dir.Write("out/pic0.jpg", "mine");
    // One skipped picture makes the status 1, but the run goes on: the second picture is still
    // written.
    EXPECT_EQ(s.Run({"--format", "JPG"}), 1);
    EXPECT_EQ(kv::test::ReadWholeFile(s.out / "pic0.jpg"), "mine");
    EXPECT_TRUE(stdfs::exists(s.out / "pic1.jpg"));
    const std::string log = kv::test::ReadWholeFile(s.home / "BATCHLOG.TXT");
    EXPECT_NE(log.find("pic0.jpg  75  Skipped: the target exists"), std::string::npos) << log;
    // Both targets exist by now, the second one from the run above, so status 0 needs both to be
    // replaced.
    EXPECT_EQ(s.Run({"--format", "JPG", "--replace", "--quality", "40"}), 0);
    // The old content "mine" is no image, so a successful load proves that it was overwritten.
    EXPECT_TRUE(kv::image::ImageFile::Load((s.out / "pic0.jpg").string()).Ok());
}

TEST(BatchCommand, ACollisionIsRefusedBeforeAnythingIsWritten) {
    CommandScene s;
    // Without a counter, all three pictures would become SAME.bmp. The names have to be compared
    // before the first file is touched, which is why the sources are still complete and there is
    // not even a log.
    EXPECT_EQ(s.Run({"--rename", "--base", "SAME"}), 2);
    EXPECT_TRUE(s.Outputs().empty());
    EXPECT_EQ(std::distance(stdfs::directory_iterator(s.dir.path() / "pics"),
                            stdfs::directory_iterator()),
              3);
    EXPECT_FALSE(stdfs::exists(s.home / "BATCHLOG.TXT"));
}

TEST(BatchCommand, ABatchFileThatDoesNotLoadIsStatusTwo) {
    CommandScene s;
    // The first line is right here, but the second is cut to one digit and no entries follow. The
    // next text fails on its first line instead.
    s.dir.Write("list.kvb", "D95095 Kestrelvista 95 Batch File\r\n0\r\n500500500150\r\n");
    EXPECT_EQ(s.Run({"--format", "BMP"}), 2);
    s.dir.Write("list.kvb", "not a batch\r\n1\r\n2\r\n/x.bmp\r\n");
    EXPECT_EQ(s.Run({"--format", "BMP"}), 2);
    EXPECT_TRUE(s.Outputs().empty());
}

// A batch file written by the Windows program: upper case, backslashes and a drive letter.
TEST(BatchCommand, EntriesWrittenByTheWindowsProgramAreFound) {
    CommandScene s(2);
    // Replaces the scene's own list. The first entry has to lose its drive and be found under the
    // batch file's folder, and both must match the files on disk regardless of letter case.
    s.dir.Write("list.kvb", "D95095 Kestrelvista 95 Batch File\r\n" + std::string(42, '0') +
                                "\r\n500500500150\r\nC:\\PICS\\PIC0.BMP\r\nPICS\\Pic1.bmp\r\n");
    EXPECT_EQ(s.Run({"--format", "JPG"}), 0);
    // The outputs are in lower case like the files on disk, not like the entries.
    EXPECT_EQ(s.Outputs(), (std::vector<std::string>{"pic0.jpg", "pic1.jpg"}));
}

TEST(BatchCommand, AppendedPagesAndTheUndoOfARename) {
    CommandScene s;
    // Three pictures under one base name would be a collision without --append; with it they
    // become the pages of a single file.
    EXPECT_EQ(s.Run({"--format", "TIF", "--append", "--rename", "--base", "ALBUM"}), 0);
    EXPECT_EQ(s.Outputs(), std::vector<std::string>{"ALBUM.tif"});
    EXPECT_EQ(kv::image::ImageFile::Load((s.out / "ALBUM.tif").string()).image.facts.pages, 3);

    // Works on the same pictures again, so the TIFF run must have left its sources in place. With
    // no extension, the counter is the end of the name.
    EXPECT_EQ(s.Run({"--rename", "--base", "R", "--counter", "1", "--ext", "none"}), 0);
    EXPECT_EQ(s.Outputs(), (std::vector<std::string>{"ALBUM.tif", "R1", "R2", "R3"}));
    const std::string homeText = s.home.string();
    // Only the home is given, neither a batch file nor a target.
    const CommandLine undo =
        ParseCommandLine({"kestrelvista95", "--home", homeText.c_str(), "--undo-batch"}, "/");
    ASSERT_TRUE(undo.error.isEmpty());
    EXPECT_EQ(kv::app::RunBatchCommand(undo), 0);
    // Just the latest run is taken back: R1 to R3 leave the target, while the album from the run
    // before it stays.
    EXPECT_EQ(s.Outputs(), std::vector<std::string>{"ALBUM.tif"});
    EXPECT_TRUE(stdfs::exists(s.dir.path() / "pics" / "pic2.bmp"));
    // Nothing is left to undo.
    EXPECT_EQ(kv::app::RunBatchCommand(undo), 1);
}

} // namespace
