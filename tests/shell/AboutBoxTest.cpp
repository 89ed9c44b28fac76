/*
 * Tests the About box in three layers. The report is built from scripted system facts and compared
 * as text; the search for a system information program runs over folders of small scripts made for
 * each case; and the dialog itself is opened on a Session with scripted services. ShowAbout blocks
 * until the box closes, so those cases queue their steps on a timer beforehand, and the steps must
 * end by closing the box. What the box did is then read from the scripted starter, prompter and
 * help.
 */
#include "app/Session.h"
#include "platform/desktop/ScriptedServices.h"
#include "shell/about/About.h"
#include "shell/about/AboutReport.h"
#include "shell/about/SystemInformationProgram.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

using namespace kv;
using platform::kFlagCpu286;
using platform::kFlagCpu386;
using platform::kFlagCpu486;
using platform::kFlagEnhancedMode;
using platform::kFlagMathCoprocessor;

namespace {

std::string Text(const QString& text) {
    return text.toStdString();
}

TEST(AboutReport, TheWholeReportOfAMachine) {
    platform::ScriptedSystemFacts facts;
    facts.processorFlags = kFlagCpu486 | kFlagMathCoprocessor | kFlagEnhancedMode;
    facts.freeResourcesPercent = 63;
    facts.freeMemoryBytes = 3'500'000;
    facts.bitsPerPixel = 32;
    facts.colourPlanes = 1;
    facts.screenPixels = QSize(1920, 1080);
    // 3,500,000 bytes are 3,417.97 KB, shown as 3,418, so the value is rounded and not cut off.
    // The 32 bits of the display count as 24, which gives 2 to the power of 24, or 16,777,216
    // colours.
    EXPECT_EQ(Text(shell::AboutReportText(facts, 15, 12)),
              "80486 or Pentium CPU, Math co-procesor present\r\n"
              "386 Enhanced Mode\r\n"
              "System Resources: \t\t63% Free\r\n"
              "Memory: \t\t\t3,418KB Free\r\n"
              "Screen Twips/Pixel: \t15x12\r\n"
              "Screen Resolution: \t\t1,920x1,080\r\n"
              "Max Display Color Depth: \t16,777,216  (24-bit)");
}

// The flags of a processor, with the first two lines of the report they must produce.
struct ProcessorCase {
    const char* name;
    unsigned flags;
    const char* first;
    const char* mode;
};

class AboutProcessorLine : public ::testing::TestWithParam<ProcessorCase> {};

TEST_P(AboutProcessorLine, NamesTheFamilyAndTheMode) {
    platform::ScriptedSystemFacts facts;
    facts.processorFlags = GetParam().flags;
    const QStringList lines = shell::AboutReportLines(facts, 15, 15);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(Text(lines[0]), GetParam().first);
    EXPECT_EQ(Text(lines[1]), GetParam().mode);
}

// The family is taken from the lowest flag that is set, so 286, 386 and 486 together read as
// 80286. The mode depends on the enhanced mode flag alone. The coprocessor text carries its own
// comma, which is why it starts with one when no family is known.
INSTANTIATE_TEST_SUITE_P(
    Flags, AboutProcessorLine,
    ::testing::Values(
        ProcessorCase{"Today", kFlagCpu486 | kFlagMathCoprocessor | kFlagEnhancedMode,
                      "80486 or Pentium CPU, Math co-procesor present", "386 Enhanced Mode"},
        ProcessorCase{"WithoutFpu", kFlagCpu486 | kFlagEnhancedMode, "80486 or Pentium CPU",
                      "386 Enhanced Mode"},
        ProcessorCase{"OldestFamilyFirst", kFlagCpu286 | kFlagCpu386 | kFlagCpu486, "80286 CPU",
                      "Standard Mode"},
        ProcessorCase{"The386", kFlagCpu386 | kFlagEnhancedMode, "80386 CPU", "386 Enhanced Mode"},
        ProcessorCase{"CoprocessorOnly", kFlagMathCoprocessor, ", Math co-procesor present",
                      "Standard Mode"},
        ProcessorCase{"NoFlags", 0, "", "Standard Mode"}),
    [](const ::testing::TestParamInfo<ProcessorCase>& info) {
        return std::string(info.param.name);
    });

// Bits per pixel and colour planes are multiplied to get the depth, so the table varies both.
struct DepthCase {
    const char* name;
    int bits;
    int planes;
    const char* line;
};

class AboutColourDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(AboutColourDepth, CapsTheDepthAt24BitsBeforeThePower) {
    platform::ScriptedSystemFacts facts;
    facts.bitsPerPixel = GetParam().bits;
    facts.colourPlanes = GetParam().planes;
    // The colour depth is the last of the seven lines.
    EXPECT_EQ(Text(shell::AboutReportLines(facts, 15, 15)[6]),
              std::string("Max Display Color Depth: \t") + GetParam().line);
}

// Four planes of 8 bits make 32, which is cut to 24 before the power is taken; 2 to the power of
// 32 would give 4,294,967,296. Four planes of 1 bit make 4 and so 16 colours, and a depth of 0
// gives 1.
INSTANTIATE_TEST_SUITE_P(
    Displays, AboutColourDepth,
    ::testing::Values(DepthCase{"ThirtyTwoBits", 32, 1, "16,777,216  (24-bit)"},
                      DepthCase{"TwentyFourBits", 24, 1, "16,777,216  (24-bit)"},
                      DepthCase{"SixteenBits", 16, 1, "65,536  (16-bit)"},
                      DepthCase{"EightBits", 8, 1, "256  (8-bit)"},
                      DepthCase{"FourPlanesOfEight", 8, 4, "16,777,216  (24-bit)"},
                      DepthCase{"FourPlanesOfOne", 1, 4, "16  (4-bit)"},
                      DepthCase{"Monochrome", 1, 1, "2  (1-bit)"},
                      DepthCase{"NoDepth", 0, 1, "1  (0-bit)"}),
    [](const ::testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

struct MemoryCase {
    const char* name;
    qint64 bytes;
    const char* line;
};

class AboutMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(AboutMemory, InKilobytesUpToTheDriveLinesLimitThenMegabytes) {
    platform::ScriptedSystemFacts facts;
    facts.freeMemoryBytes = GetParam().bytes;
    EXPECT_EQ(Text(shell::AboutReportLines(facts, 15, 15)[3]),
              std::string("Memory: \t\t\t") + GetParam().line + " Free");
}

// 1,024,000,000 bytes are exactly 1,000,000 KB and still shown that way. One byte more changes the
// unit: 976.56 MB, rounded to 977MB. The last value is widened to 64 bits before the shift,
// because 16 shifted by 30 does not fit in an int.
INSTANTIATE_TEST_SUITE_P(
    Sizes, AboutMemory,
    ::testing::Values(MemoryCase{"ThreeAndAHalfMillion", 3'500'000, "3,418KB"},
                      MemoryCase{"TwoBillion", 2'000'000'000, "1,907MB"},
                      MemoryCase{"AtTheLimit", 1'024'000'000, "1,000,000KB"},
                      MemoryCase{"JustAbove", 1'024'000'001, "977MB"},
                      MemoryCase{"SixteenGigabytes", qint64{16} << 30, "16,384MB"}),
    [](const ::testing::TestParamInfo<MemoryCase>& info) { return std::string(info.param.name); });

// Folders of programs on a PATH, made for each case.
class SystemInformationOnPath : public ::testing::Test {
protected:
    // Writes a small script and returns its full path as bytes, the form in which the search
    // returns its arguments. Without the execute right the file exists but must not be chosen.
    QByteArray Program(const std::string& relative, bool executable = true) {
        const auto file = dir.Write(relative, "#!/bin/sh\n");
        std::filesystem::permissions(file, executable ? std::filesystem::perms::owner_all
                                                      : std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_write);
        return QByteArray::fromStdString(file.string());
    }
    QByteArray Dir(const std::string& relative) {
        return QByteArray::fromStdString((dir.path() / relative).string());
    }
    // Three folders in search order. "empty" holds no program, so the search has to go on past a
    // folder without a match; bin comes before more.
    QByteArray Path() { return Dir("empty") + ":" + Dir("bin") + ":" + Dir("more"); }

    void SetUp() override { dir.MakeDir("empty"); }

    test::TestDir dir;
};

TEST_F(SystemInformationOnPath, HardinfoRunsByItself) {
    Program("more/inxi");
    Program("more/x-terminal-emulator");
    const QByteArray hardinfo = Program("more/hardinfo");
    // inxi and a terminal are there as well, so this also shows that hardinfo is preferred to a
    // program that needs a terminal.
    const auto command = shell::FindSystemInformationProgram(Path(), {});
    ASSERT_TRUE(command);
    EXPECT_EQ(command->argv, QList<QByteArray>{hardinfo});
    EXPECT_TRUE(command->workingDir.endsWith('/'));
    // The working folder is the one the program lies in, with its closing slash.
    EXPECT_TRUE(hardinfo.startsWith(command->workingDir));
}

TEST_F(SystemInformationOnPath, TerminalProgramsRunInATerminalThatWaits) {
    const QByteArray terminal = Program("bin/x-terminal-emulator");
    const QByteArray hwinfo = Program("more/hwinfo");
    auto command = shell::FindSystemInformationProgram(Path(), {});
    ASSERT_TRUE(command);
    // The eight parts are the terminal, -e, /bin/sh, -c, the script, a name for the shell, the
    // program and its option.
    ASSERT_EQ(command->argv.size(), 8);
    EXPECT_EQ(command->argv[0], terminal);
    EXPECT_EQ(command->argv.mid(1, 2), (QList<QByteArray>{"-e", "/bin/sh"}));
    EXPECT_EQ(command->argv[3], "-c");
    // The script runs its own arguments with "$@" and then waits in read, because the terminal
    // window would otherwise close as soon as the program ends.
    EXPECT_TRUE(command->argv[4].startsWith("\"$@\";"));
    EXPECT_TRUE(command->argv[4].contains("read"));
    // The shell takes the first word after the script as $0, so "sh" fills that place and "$@"
    // starts at the program itself. Without it the program's path would be lost.
    EXPECT_EQ(command->argv.mid(5), (QList<QByteArray>{"sh", hwinfo, "--short"}));

    const QByteArray inxi = Program("bin/inxi");
    command = shell::FindSystemInformationProgram(Path(), {});
    ASSERT_TRUE(command);
    // Once inxi is there it is used instead of hwinfo, with its own option.
    EXPECT_EQ(command->argv.mid(5), (QList<QByteArray>{"sh", inxi, "-F"}));
}

TEST_F(SystemInformationOnPath, NoneThatCanRunMeansNone) {
    EXPECT_FALSE(shell::FindSystemInformationProgram(Path(), {}));
    // A terminal program without a terminal, a file that may not run, a folder of the name.
    Program("bin/inxi");
    Program("bin/hardinfo", false);
    dir.MakeDir("more/hwinfo");
    EXPECT_FALSE(shell::FindSystemInformationProgram(Path(), {}));
    // A relative PATH entry is never searched.
    Program("rel/hardinfo");
    // The three entries are a relative folder, the current folder and an empty entry, which shells
    // also take as the current folder.
    EXPECT_FALSE(shell::FindSystemInformationProgram("rel:.:", {}));
    EXPECT_FALSE(shell::FindOnPath("hardinfo", "rel"));
    // Joined to the first folder of the path, this name would lead to the program just written, so
    // the refusal must come from the slash in the name.
    EXPECT_FALSE(shell::FindOnPath("../rel/hardinfo", Path()));
}

TEST_F(SystemInformationOnPath, TheConfiguredProgramComesFirstWhenItCanRun) {
    // tools is not on the path, so this program can only be found through the configured value.
    const QByteArray own = Program("tools/sysinfo");
    const QByteArray hardinfo = Program("bin/hardinfo");
    auto command = shell::FindSystemInformationProgram(Path(), own);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->argv, QList<QByteArray>{own});
    // A configured program that cannot be run is passed over without an error, and the ordinary
    // search follows.
    command = shell::FindSystemInformationProgram(Path(), "C:\\WINDOWS\\MSAPPS\\MSINFO.EXE");
    ASSERT_TRUE(command);
    EXPECT_EQ(command->argv, QList<QByteArray>{hardinfo});
}

// The box as the user meets it, on a session with scripted services.
class AboutBox : public SystemInformationOnPath {
protected:
    // The base class makes its folder first. PATH is remembered here because the cases replace it
    // for the whole process, and TearDown puts it back.
    void SetUp() override {
        SystemInformationOnPath::SetUp();
        savedPath = qgetenv("PATH");
        app::StartOptions options;
        options.programHome = QString::fromStdString(dir.MakeDir("home").string());
        options.effects = false;
        platform::Services services;
        // The handles still reach the scripted services after these have been moved into the
        // Session, which is how a case sets facts or results and later reads what was called.
        handles = platform::MakeScriptedServices(services);
        session = std::make_unique<app::Session>(options, std::move(services));
        handles.facts->bitsPerPixel = 32;
    }
    void TearDown() override { qputenv("PATH", savedPath); }

    struct Seen {
        QString title;
        QString report;
        bool sysEnabled = false;
        QRect panel;
    };
    // Opens the box; `act` runs on it once it is up, then OK closes it.
    Seen Open(const std::function<void(QDialog&)>& act = {}) {
        Seen seen;
        // Queued before ShowAbout, whose event loop then runs it with the box already up.
        // Capturing seen by reference works because ShowAbout returns only after the click on OK.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->objectName(), "frmAbout");
            // The state is recorded before act runs, so it shows the box as it opened.
            seen.title = box->windowTitle();
            seen.report = box->findChild<QPlainTextEdit*>("Text1")->toPlainText();
            seen.sysEnabled = box->findChild<QPushButton*>("CmdSys")->isEnabled();
            seen.panel = box->findChild<QWidget*>("PanEx1(3)")->geometry();
            if (act) {
                act(*box);
            }
            box->findChild<QPushButton*>("CmdOK")->click();
        });
        shell::ShowAbout(*session, nullptr);
        return seen;
    }

    QByteArray savedPath;
    platform::ScriptedServices handles{};
    std::unique_ptr<app::Session> session;
};

TEST_F(AboutBox, ShowsTheReportAndStartsTheInstalledProgram) {
    const QByteArray hardinfo = Program("bin/hardinfo");
    // PATH must be set before the box is opened, since that is when the button is enabled or
    // disabled.
    qputenv("PATH", Path());
    const Seen seen = Open([](QDialog& box) { box.findChild<QPushButton*>("CmdSys")->click(); });
    // The same facts object feeds the box and the expected text, so only the line ends and TABs
    // need to be brought into line.
    EXPECT_EQ(Text(seen.title), "About Kestrelvista 95");
    // The lines of the report, each run of TABs one TAB to the value column.
    EXPECT_EQ(Text(seen.report), Text(shell::AboutReportText(*session->services.facts, 15, 15)
                                          .replace("\r\n", "\n")
                                          .replace(QRegularExpression("\t+"), "\t")));
    EXPECT_TRUE(seen.report.contains("\nMemory: \t8,192MB Free\n"));
    EXPECT_TRUE(seen.report.contains("16,777,216  (24-bit)"));
    EXPECT_TRUE(seen.sysEnabled);
    // The panel keeps its lower edge at 238 in both layouts: 205 and 33 here, 220 and 18 when
    // there is no program to start.
    EXPECT_EQ(seen.panel.top(), 205);
    EXPECT_EQ(seen.panel.height(), 33);
    ASSERT_EQ(handles.starter->started.size(), 1u);
    EXPECT_EQ(handles.starter->started[0].argv, QList<QByteArray>{hardinfo});
    EXPECT_TRUE(handles.prompter->shown.empty());
}

TEST_F(AboutBox, WithoutAProgramSysInfoIsDisabledAndThePanelLower) {
    qputenv("PATH", Path());
    const Seen seen = Open([](QDialog& box) {
        // Alt+S reaches no disabled button.
        QTest::keyClick(&box, Qt::Key_S, Qt::AltModifier);
    });
    EXPECT_FALSE(seen.sysEnabled);
    EXPECT_EQ(seen.panel.top(), 220);
    EXPECT_EQ(seen.panel.height(), 18);
    EXPECT_TRUE(handles.starter->started.empty());
}

TEST_F(AboutBox, AProgramThatDoesNotStartIsReported) {
    Program("bin/hardinfo");
    qputenv("PATH", Path());
    // An errno value as the result means that the start failed, which the box must report to the
    // user in a message.
    handles.starter->startResult = EACCES;
    Open([](QDialog& box) { box.findChild<QPushButton*>("CmdSys")->click(); });
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_TRUE(handles.prompter->shown[0].text.startsWith(
        "The system information program could not be started:"));
    EXPECT_EQ(Text(handles.prompter->shown[0].title), "Kestrelvista 95");
}

TEST_F(AboutBox, EscapeSpaceAndEnterCloseItAndF1ShowsItsTopic) {
    qputenv("PATH", Path());
    // Each key gets a box of its own, because a key that works closes it.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Space, Qt::Key_Return}) {
        bool closed = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Shortcuts answer in the active window.
            QApplication::setActiveWindow(box);
            EXPECT_TRUE(QTest::qWaitForWindowActive(box));
            // F1 goes first, while the box is still open, and must not close it. Three rounds
            // therefore ask for the topic three times.
            QTest::keyClick(box, Qt::Key_F1);
            // The key is sent to the widget with the focus, as a real key press would be, and to
            // the box itself if there is none.
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
            closed = !box->isVisible();
            // If the key did nothing, the box is closed here. ShowAbout would otherwise not return
            // and the test would hang instead of failing.
            if (!closed) {
                box->reject();
            }
        });
        shell::ShowAbout(*session, nullptr);
        EXPECT_TRUE(closed) << key;
    }
    EXPECT_EQ(handles.help->asked.join('|').toStdString(), "topic 1110|topic 1110|topic 1110");
}

TEST_F(AboutBox, SpaceAndEnterAreOkEvenOnTheSysInfoButton) {
    Program("bin/hardinfo");
    qputenv("PATH", Path());
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        bool closed = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QApplication::setActiveWindow(box);
            EXPECT_TRUE(QTest::qWaitForWindowActive(box));
            auto* sys = box->findChild<QPushButton*>("CmdSys");
            // A focused push button normally takes Space as a click on itself. The focus is put on
            // CmdSys to show that the box handles both keys first and treats them as OK.
            sys->setFocus();
            QTest::keyClick(sys, key);
            closed = !box->isVisible();
            if (!closed) {
                box->reject();
            }
        });
        shell::ShowAbout(*session, nullptr);
        EXPECT_TRUE(closed) << key;
    }
    // The box closed in both rounds without starting hardinfo, although the button was enabled and
    // had the focus.
    EXPECT_TRUE(handles.starter->started.empty());
}

} // namespace
