/*
 * Drives the preferences dialog against real INI files in a temporary home, and also checks the
 * reset to the values read at start and the rule for what counts as a program file. Load writes
 * VI95.INI and builds a session on the files, Open makes a dialog on that session, and the test
 * then works the controls by object name and presses OK or Cancel. Results are looked up in the
 * files on disk, in the session's settings and in the scripted services. The other three INI files
 * must be in place before Load, because the session takes its settings from them there.
 */
#include "app/Session.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/profile/ProfileFile.h"
#include "settings/InitOptions.h"
#include "shell/prefs/KVPref.h"
#include "shell/prefs/Preferences.h"
#include "shell/prefs/PreferencesBrowse.h"
#include "shell/prefs/TwoRowTabs.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kv;

namespace {

// Reports no wave or MIDI playback, so the loaded settings do not depend on the hardware of the
// machine running the tests.
struct NoDevices : settings::MediaDeviceProbe {
    bool CanPlayWave() const override { return false; }
    bool CanPlayMidi() const override { return false; }
};

const char* const kIniFiles[] = {"VI95.INI", "WIN.INI", "SYSTEM.INI", "WINFILE.INI"};

// The default Init string with one position changed.
std::string InitWith(int position, char digit) {
    std::string init = settings::kDefaultInitString.toStdString();
    // Positions count from 1 and string indexes from 0, so InitWith(38, '0') changes index 37.
    init[static_cast<std::size_t>(position - 1)] = digit;
    return init;
}

// A session on a temporary home whose four INI files the test writes.
class Preferences : public ::testing::Test {
protected:
    // Writes everything except VI95.INI, which each test passes to Load. A test that needs other
    // system settings overwrites one of these files before it calls Load.
    void SetUp() override {
        home.Write("tree/photo.bmp", "1");
        home.Write("tree/song.wav", "2");
        // Sounds on, so that position 6 is read as stored.
        home.Write("WIN.INI", "[windows]\r\nBeep=Yes\r\n[Extensions]\r\nbmp=paint.exe ^.bmp\r\n");
        home.Write("SYSTEM.INI", "[mci]\nWaveAudio=mciwave.drv\n");
        home.Write("WINFILE.INI", "[Settings]\nConfirmDelete=1\nConfirmSubDel=1\n"
                                  "ConfirmReplace=1\n");
    }

    // Builds a new session on each call and replaces the previous one and its handles. Where a
    // test loads again after using a dialog, the dialog lives in an inner block so that it is gone
    // before its session is.
    void Load(const std::string& vi95) {
        home.Write("VI95.INI", vi95);
        app::StartOptions options;
        options.programHome = QString::fromStdString(home.path().string());
        options.effects = false;
        platform::Services services;
        // The services move into the session on the next line, so the handles returned here are
        // the test's way to see what was prompted, beeped or asked of help.
        handles = platform::MakeScriptedServices(services);
        session = std::make_unique<app::Session>(options, std::move(services));
        session->currentDir = QByteArray::fromStdString((home.path() / "tree").string() + "/");
        session->settings.LoadMainSettings("/tmp");
        session->settings.LoadSettings(settings::WindowsKind::Win31, NoDevices{});
    }

    // Replaces the file chooser with one that returns browseAnswer and records what kind of file
    // was asked for. The answer is looked up when a browse button is pressed, so a test may set it
    // after opening the dialog.
    std::unique_ptr<shell::KVPref> Open() {
        auto dialog = std::make_unique<shell::KVPref>(*session);
        dialog->browse = [this](QWidget*, shell::BrowseKind kind, const QString&) {
            browsedKinds.push_back(kind);
            return browseAnswer;
        };
        return dialog;
    }

    template <typename T> static T& Find(const QWidget& dialog, const char* name) {
        T* control = dialog.findChild<T*>(name);
        // findChild gives null when either the name or the widget type does not match. A reference
        // cannot express that, and gtest's ASSERT macros need a void function, so the failure is
        // thrown and ends the test.
        if (!control) {
            throw std::runtime_error(std::string("no control ") + name);
        }
        return *control;
    }

    // The Init string the exit writes.
    std::string InitAtExit() {
        // Nothing is written to disk here: the string is built from the session's current options
        // and a default window placement.
        settings::WindowPlacement placement;
        return settings::BuildInitString(session->settings.init, placement).toStdString();
    }

    // Raw contents of the four files, for comparisons in which spacing, line ends and encoding
    // count as well as values.
    std::map<std::string, std::string> IniBytes() const {
        std::map<std::string, std::string> bytes;
        for (const char* name : kIniFiles) {
            bytes[name] = home.Read(name);
        }
        return bytes;
    }

    // Parses the file anew on each call, so it shows what is on disk at that moment and not what
    // the session holds.
    profile::ProfileFile Ini(const char* name) const {
        return profile::ProfileFile::Load(home.path() / name);
    }

    // Declared first and therefore destroyed last, so the folder outlives the session that works
    // in it.
    kv::test::TestDir home;
    platform::ScriptedServices handles{};
    std::unique_ptr<app::Session> session;
    QString browseAnswer;
    std::vector<shell::BrowseKind> browsedKinds;
};

// Each check box and the Init position it stands for, as the settings file numbers them.
struct BoxCase {
    const char* objectName;
    int position;
    char checked; // the digit the box stands for when checked
    char other;   // a digit of the same position that leaves the box unchecked
};

// Boxes that share a position are exclusive choices, and the digit need not follow the index in
// the name: ChkImageFS(0) stands for '2' and ChkImageFS(1) for '1'. The last column is either the
// digit of a sibling box or, as for ChkImageFS(0), one that leaves the whole group unchecked.
const BoxCase kBoxCases[] = {
    {"ChkEffects", 1, '1', '0'},      {"ChkAP", 3, '1', '0'},
    {"ChkMV", 5, '1', '0'},           {"ChkSound", 6, '1', '0'},
    {"ChkAnimation(0)", 8, '0', '1'}, {"ChkAnimation(1)", 8, '1', '0'},
    {"ChkImage(0)", 9, '0', '2'},     {"ChkImage(1)", 9, '1', '0'},
    {"ChkImage(2)", 9, '2', '1'},     {"ChkVideo(0)", 10, '0', '1'},
    {"ChkVideo(1)", 10, '1', '2'},    {"ChkVideo(2)", 10, '2', '0'},
    {"ChkAudio(0)", 11, '0', '1'},    {"ChkAudio(1)", 11, '1', '0'},
    {"ChkAnim(0)", 12, '1', '0'},     {"ChkAnim(1)", 13, '1', '0'},
    {"ChkAnim(2)", 14, '1', '0'},     {"ChkTooltips", 38, '1', '0'},
    {"ChkImageFS(0)", 39, '2', '0'},  {"ChkImageFS(1)", 39, '1', '2'},
    {"ChkVideoFS(0)", 40, '1', '2'},  {"ChkVideoFS(1)", 40, '2', '0'},
    {"ChkCover(0)", 41, '0', '2'},    {"ChkCover(1)", 41, '1', '0'},
    {"ChkCover(2)", 41, '2', '1'},    {"ChkAPLoop", 42, '1', '0'},
};

// Found by gtest through argument-dependent lookup, so a failing case is reported by box and
// position instead of as raw bytes.
void PrintTo(const BoxCase& box, std::ostream* out) {
    *out << box.objectName << " at " << box.position;
}

class CheckBoxPosition : public Preferences, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(CheckBoxPosition, BothValuesRoundTripThroughOk) {
    const BoxCase& box = GetParam();
    // Stored as the box's value: it opens checked and OK keeps the value.
    Load("[MAIN]\nInit=" + InitWith(box.position, box.checked) + "\n");
    {
        auto dialog = Open();
        EXPECT_TRUE(Find<QCheckBox>(*dialog, box.objectName).isChecked());
        Find<QPushButton>(*dialog, "CmdOK").click();
        EXPECT_EQ(InitAtExit()[static_cast<std::size_t>(box.position - 1)], box.checked);
    }
    // Stored as another value: it opens unchecked and OK keeps that value.
    Load("[MAIN]\nInit=" + InitWith(box.position, box.other) + "\n");
    {
        auto dialog = Open();
        EXPECT_FALSE(Find<QCheckBox>(*dialog, box.objectName).isChecked());
        Find<QPushButton>(*dialog, "CmdOK").click();
        EXPECT_EQ(InitAtExit()[static_cast<std::size_t>(box.position - 1)], box.other);
    }
    // Checked by the user, it writes its value, and the next opening shows it checked.
    {
        // Continues on the session of the second load, where the box is unchecked, so one click
        // checks it.
        auto dialog = Open();
        Find<QCheckBox>(*dialog, box.objectName).click();
        Find<QPushButton>(*dialog, "CmdOK").click();
        EXPECT_EQ(InitAtExit()[static_cast<std::size_t>(box.position - 1)], box.checked);
        // The temporary dialog lives until the end of this statement, long enough for the
        // reference into it.
        EXPECT_TRUE(Find<QCheckBox>(*Open(), box.objectName).isChecked());
    }
    // Every other position is left as it was.
    std::string expected = InitWith(box.position, box.checked);
    expected[1] = '0'; // position 2 is always written as 0
    EXPECT_EQ(InitAtExit(), expected);
}

INSTANTIATE_TEST_SUITE_P(Init, CheckBoxPosition, ::testing::ValuesIn(kBoxCases),
                         [](const ::testing::TestParamInfo<BoxCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // parentheses are replaced: "ChkImage(1)" at position 9 becomes
                             // "ChkImage_1__9".
                             std::string name = info.param.objectName;
                             for (char& c : name) {
                                 if (c == '(' || c == ')') {
                                     c = '_';
                                 }
                             }
                             return name + "_" + std::to_string(info.param.position);
                         });

TEST_F(Preferences, ASimpleBoxUncheckedWritesZero) {
    Load("[MAIN]\nInit=" + settings::kDefaultInitString.toStdString() + "\n");
    auto dialog = Open();
    for (const char* name : {"ChkTooltips", "ChkEffects", "ChkMV"}) {
        // The default string has all three boxes checked, so a single click clears each one.
        Find<QCheckBox>(*dialog, name).click();
    }
    Find<QPushButton>(*dialog, "CmdOK").click();
    // Indexes 37, 0 and 4 are positions 38, 1 and 5, in the order of the names above.
    EXPECT_EQ(InitAtExit()[37], '0');
    EXPECT_EQ(InitAtExit()[0], '0');
    EXPECT_EQ(InitAtExit()[4], '0');
}

TEST_F(Preferences, TheTwoStretchBoxesOfAKindAreNeverCheckedTogether) {
    Load("[MAIN]\nInit=" + InitWith(39, '2') + "\n");
    auto dialog = Open();
    // The stored '2' opens with ChkImageFS(0) checked. This click moves the choice to
    // ChkImageFS(1), and a second click on the same box leaves neither.
    Find<QCheckBox>(*dialog, "ChkImageFS(1)").click();
    EXPECT_FALSE(Find<QCheckBox>(*dialog, "ChkImageFS(0)").isChecked());
    // Neither checked is (1:1).
    Find<QCheckBox>(*dialog, "ChkImageFS(1)").click();
    Find<QPushButton>(*dialog, "CmdOK").click();
    EXPECT_EQ(InitAtExit()[38], '0');
}

TEST_F(Preferences, SlidersTakeTheirDurationsAndAStoredZeroOpensAtTwoOrOne) {
    // Positions 15-24: image 00, video 07, animation 00, MIDI 00, wave 00.
    Load("[MAIN]\nInit=111011000000000007000000000000000000010000\n");
    auto dialog = Open();
    // A stored 00 does not reach the sliders: the image duration opens at 2 and the loop counts at
    // 1, while the stored 07 is kept.
    EXPECT_EQ(Find<QSlider>(*dialog, "SldImage").value(), 2);
    EXPECT_EQ(Find<QSlider>(*dialog, "SldAvi").value(), 7);
    EXPECT_EQ(Find<QSlider>(*dialog, "SldFlc").value(), 1);
    EXPECT_EQ(Find<QSlider>(*dialog, "SldMid").value(), 1);
    EXPECT_EQ(Find<QSlider>(*dialog, "SldWav").value(), 1);
    EXPECT_EQ(Find<QLabel>(*dialog, "PanImage").text(), "2 Seconds");
    EXPECT_EQ(Find<QLabel>(*dialog, "PanAvi").text(), "7 Loops");
    Find<QSlider>(*dialog, "SldWav").setValue(12);
    EXPECT_EQ(Find<QLabel>(*dialog, "PanWav").text(), "12 Loops");
    Find<QPushButton>(*dialog, "CmdOK").click();
    // Ten digits from index 14, two for each slider: 02 image, 07 video, 01 animation, 01 MIDI, 12
    // wave. The values substituted for a stored zero are thus saved even though the user never
    // touched those sliders.
    EXPECT_EQ(InitAtExit().substr(14, 10), "0207010112");
}

TEST_F(Preferences, OkWritesProgramsLauncherMainAndTheConfirmations) {
    // The bytes C2 A5 are the yen sign in UTF-8, which separates a caption from its path. Prog5
    // and Prog9 hold no such pair, and the save drops both.
    Load("[MAIN]\nTextEd=/usr/bin/old-editor\n"
         "[PROGRAM]\nUser1=Calc\xC2\xA5/usr/bin/calc\nUser2=Term\xC2\xA5/usr/bin/term\n"
         "[LAUNCHER]\nInit=010000000000000000000001\nProg2=gimp\xC2\xA5/usr/bin/gimp\n"
         "Prog5=0\nProg9=x\n");
    auto dialog = Open();
    Find<QLineEdit>(*dialog, "TxtEditor").setText("/usr/bin/new-editor");
    Find<QLineEdit>(*dialog, "TxtOnLine").setText("/usr/bin/browser");
    Find<QLineEdit>(*dialog, "TxtAudio").setText("/usr/bin/mixer");
    Find<QLineEdit>(*dialog, "TxtCover").setText("/pictures/back.png");
    // WINFILE.INI starts with its three confirmations at 1, so this click turns them off. The copy
    // confirmation, which the loaded file does not mention, also opens checked, while moving to
    // the trash opens unchecked.
    Find<QCheckBox>(*dialog, "ChkConfirm").click();
    Find<QCheckBox>(*dialog, "ChkConfirmCopy").click();
    Find<QCheckBox>(*dialog, "ChkMoveToTrash").click();
    Find<QRadioButton>(*dialog, "OptMouse(1)").click();

    Find<QLineEdit>(*dialog, "TxtFN").setText("Shell");
    Find<QLineEdit>(*dialog, "TxtPath").setText("/bin/sh");
    // Adds to the dialog's list only; the entry reaches the file as User3 when OK is pressed.
    Find<QPushButton>(*dialog, "CmdAdd").click();

    // BMP keeps its program; PNG, a type added after the stored ones, gets one.
    QComboBox& types = Find<QComboBox>(*dialog, "Combo1");
    // Looked up by the type number kept as item data, because that number, not the row in the
    // combo box, is what ProgN and the digit position refer to.
    const int bmp = types.findData(2);
    ASSERT_GE(bmp, 0);
    types.setCurrentIndex(bmp);
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TxtAssoc").text(), "/usr/bin/gimp");
    EXPECT_TRUE(Find<QCheckBox>(*dialog, "ChkAssoc").isChecked());
    const int png = types.findText("PNG", Qt::MatchStartsWith);
    ASSERT_GE(png, 0);
    types.setCurrentIndex(png);
    EXPECT_FALSE(Find<QCheckBox>(*dialog, "ChkAssoc").isChecked());
    browseAnswer = "/bin/cat";
    // Choosing a program by browsing also checks the association box, so the type gets digit 1 at
    // OK without a further click.
    Find<QPushButton>(*dialog, "CmdBrowseAssoc").click();
    EXPECT_TRUE(Find<QCheckBox>(*dialog, "ChkAssoc").isChecked());
    Find<QPushButton>(*dialog, "CmdOK").click();
    EXPECT_TRUE(dialog->Wrote());

    const auto vi95 = Ini("VI95.INI");
    EXPECT_EQ(vi95.Keys("PROGRAM"), (std::vector<std::string>{"User1", "User2", "User3"}));
    EXPECT_EQ(*vi95.Value("PROGRAM", "User1"), "Calc\xC2\xA5/usr/bin/calc");
    EXPECT_EQ(*vi95.Value("PROGRAM", "User3"), "Shell\xC2\xA5/bin/sh");
    // 24 digits for the stored types (24 itself as 0), then PNG at 25 and WebP at 26.
    EXPECT_EQ(*vi95.Value("LAUNCHER", "Init"), "01000000000000000000000010");
    // Prog2 survives because its type was only looked at, and Prog25 is new. The number in the key
    // is the position of the type's digit in Init.
    EXPECT_EQ(vi95.Keys("LAUNCHER"), (std::vector<std::string>{"Init", "Prog2", "Prog25"}));
    EXPECT_EQ(*vi95.Value("LAUNCHER", "Prog2"), "gimp\xC2\xA5/usr/bin/gimp");
    // The caption was never typed: it is the file name of the chosen path.
    EXPECT_EQ(*vi95.Value("LAUNCHER", "Prog25"), "cat\xC2\xA5/bin/cat");
    EXPECT_EQ(*vi95.Value("MAIN", "TextEd"), "/usr/bin/new-editor");
    EXPECT_EQ(*vi95.Value("MAIN", "OnLineBsr"), "/usr/bin/browser");
    EXPECT_EQ(*vi95.Value("MAIN", "AudioCtl"), "/usr/bin/mixer");
    EXPECT_EQ(*vi95.Value("MAIN", "FullScreenBitmap"), "/pictures/back.png");
    EXPECT_EQ(*vi95.Value("MAIN", "ConfirmCopy"), "0");
    EXPECT_EQ(*vi95.Value("MAIN", "MoveToTrash"), "1");
    EXPECT_EQ(*vi95.Value("MAIN", "DoubleClick"), "1");
    const auto winFile = Ini("WINFILE.INI");
    // One check box stands for all three keys, so clearing it has to write each of them.
    for (const char* key : {"ConfirmDelete", "ConfirmSubDel", "ConfirmReplace"}) {
        EXPECT_EQ(*winFile.Value("Settings", key), "0") << key;
    }
    // The same values are the program's at once.
    EXPECT_EQ(session->settings.TextEd, "/usr/bin/new-editor");
    EXPECT_EQ(session->settings.windowsIni.ConfirmReplace, 0);
    EXPECT_TRUE(handles.prompter->shown.empty());
}

TEST_F(Preferences, SystemDefaultLeavesATypeToTheDesktop) {
    Load("[LAUNCHER]\nInit=010000000000000000000000\nProg2=gimp\xC2\xA5/usr/bin/gimp\n"
         "Prog12=eog\xC2\xA5/usr/bin/eog\n");
    auto dialog = Open();
    QComboBox& types = Find<QComboBox>(*dialog, "Combo1");
    types.setCurrentIndex(types.findData(2));
    // Clears the program as well as the check mark, which is why Prog2 is absent from the saved
    // section below.
    Find<QPushButton>(*dialog, "CmdDefault").click();
    EXPECT_FALSE(Find<QCheckBox>(*dialog, "ChkAssoc").isChecked());
    EXPECT_TRUE(Find<QLineEdit>(*dialog, "TxtAssoc").text().isEmpty());
    // A program kept with digit 0 is kept: the digit alone decides.
    types.setCurrentIndex(types.findData(12));
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TxtAssoc").text(), "/usr/bin/eog");
    EXPECT_FALSE(Find<QCheckBox>(*dialog, "ChkAssoc").isChecked());
    Find<QPushButton>(*dialog, "CmdOK").click();
    const auto vi95 = Ini("VI95.INI");
    EXPECT_EQ(*vi95.Value("LAUNCHER", "Init"), "00000000000000000000000000");
    // Type 12 keeps its program although its digit is 0. Dropping programs by digit would lose the
    // path of an association the user has only switched off.
    EXPECT_EQ(vi95.Keys("LAUNCHER"), (std::vector<std::string>{"Init", "Prog12"}));
}

TEST_F(Preferences, ProgramSoundsCannotBeChosenWhileTheSystemsSoundsAreOff) {
    // Has to come before Load, since the beep setting is taken from WIN.INI when the session reads
    // its settings.
    home.Write("WIN.INI", "[windows]\nBeep=No\n");
    Load("[MAIN]\n");
    auto dialog = Open();
    EXPECT_FALSE(Find<QCheckBox>(*dialog, "ChkSound").isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(*dialog, "ChkSound").isChecked());
}

TEST_F(Preferences, AnEmptiedProgramListDeletesTheWholeSection) {
    Load("[PROGRAM]\nUser1=Calc\xC2\xA5/usr/bin/calc\nUser2=Term\xC2\xA5/usr/bin/term\n"
         "[MAIN]\nlp=/tmp\n");
    auto dialog = Open();
    QListWidget& list = Find<QListWidget>(*dialog, "List1");
    ASSERT_EQ(list.count(), 2);
    for (int i = 0; i < 2; ++i) {
        // The list shrinks with each deletion, so the next entry is again at row 0.
        list.setCurrentRow(0);
        Find<QPushButton>(*dialog, "CmdDelete").click();
    }
    EXPECT_EQ(list.count(), 0);
    Find<QPushButton>(*dialog, "CmdOK").click();
    // The section header goes too, instead of staying behind with no keys, and the session's own
    // list is emptied by the same OK.
    EXPECT_FALSE(Ini("VI95.INI").HasSection("PROGRAM"));
    EXPECT_TRUE(session->settings.programs.empty());
}

TEST_F(Preferences, ProgramListEditsByNameAndRefusesEmptyFields) {
    Load("[PROGRAM]\nUser1=Calc\xC2\xA5/usr/bin/calc\n");
    auto dialog = Open();
    QListWidget& list = Find<QListWidget>(*dialog, "List1");
    list.setCurrentRow(0);
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TxtFN").text(), "Calc");
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TxtPath").text(), "/usr/bin/calc");
    Find<QLineEdit>(*dialog, "TxtPath").setText("/usr/bin/calc2");
    // The name field still says "Calc", so Add replaces the path of that entry instead of
    // appending a second one: the count stays at 1.
    Find<QPushButton>(*dialog, "CmdAdd").click();
    EXPECT_EQ(list.count(), 1);
    // The path travels with the list item as user data, separate from the caption.
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toString(), "/usr/bin/calc2");
    Find<QLineEdit>(*dialog, "TxtFN").clear();
    // With an empty name the entry is refused by a beep alone; the list keeps its single item and
    // the path field its text.
    Find<QPushButton>(*dialog, "CmdAdd").click();
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(handles.sounds->beeps, 1);
    // Browse fills the path, and the name when it is empty.
    browseAnswer = "/bin/true";
    Find<QPushButton>(*dialog, "CmdBrowse").click();
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TxtPath").text(), "/bin/true");
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TxtFN").text(), "true");
    ASSERT_EQ(browsedKinds.size(), 1u);
    EXPECT_EQ(browsedKinds[0], shell::BrowseKind::Program);
}

TEST_F(Preferences, AChosenNameThatNamesNothingIsRefusedWithAMessage) {
    Load("[MAIN]\nTextEd=/usr/bin/old-editor\n");
    auto dialog = Open();
    // EF BF BD is U+FFFD, the character that stands in for bytes that could not be decoded. A path
    // holding it no longer names the file the user picked, so it must not be stored.
    browseAnswer = QString::fromUtf8("/tmp/caf\xEF\xBF\xBD-no-such-file");
    Find<QPushButton>(*dialog, "CmdBrowseEditor").click();
    // The refusal happens at the browse button, before OK, and the field keeps its earlier value.
    EXPECT_EQ(Find<QLineEdit>(*dialog, "TxtEditor").text(), "/usr/bin/old-editor");
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_TRUE(handles.prompter->shown[0].text.contains("does not read as text"));
}

TEST_F(Preferences, CancelLeavesAllFourFilesByteIdentical) {
    // CR LF lines, a Windows-1252 byte, a comment and an odd spacing, all kept as they are.
    Load("; settings\r\n[MAIN]\r\nlp = /tmp\r\nTextEd=caf\xE9.exe\r\n[PROGRAM]\r\n"
         "User1=Calc\xA5/usr/bin/calc\r\n[LAUNCHER]\r\nInit=0100\r\n");
    // Taken before the dialog exists, so that a write made merely by opening it would show up as
    // well.
    const auto before = IniBytes();
    const settings::InitOptions initBefore = session->settings.init;
    auto dialog = Open();
    dialog->show();
    // The edits cover options, confirmations, a path and the program list, so a control that wrote
    // straight through to the session or to disk would break one of the comparisons below.
    for (const char* name : {"ChkTooltips", "ChkConfirm", "ChkCover(2)", "ChkAPLoop"}) {
        Find<QCheckBox>(*dialog, name).click();
    }
    Find<QLineEdit>(*dialog, "TxtEditor").setText("/other");
    Find<QListWidget>(*dialog, "List1").setCurrentRow(0);
    Find<QPushButton>(*dialog, "CmdDelete").click();
    Find<QPushButton>(*dialog, "CmdCancel").click();
    EXPECT_FALSE(dialog->Wrote());
    EXPECT_EQ(IniBytes(), before);
    EXPECT_EQ(session->settings.init, initBefore);
    // The deletion was made in the dialog's list, and Cancel discards it: Calc is still in the
    // session.
    EXPECT_EQ(session->settings.programs.size(), 1u);
}

TEST_F(Preferences, AMixedConfirmationIsWrittenBackAsReadUntilTouched) {
    Load("[MAIN]\n");
    home.Write("WINFILE.INI", "[Settings]\nConfirmDelete=1\nConfirmSubDel=0\nConfirmReplace=1\n");
    // Loading again makes the session read the mixed values just written to WINFILE.INI.
    Load("[MAIN]\n");
    {
        auto dialog = Open();
        // The stored values 1, 0, 1 disagree, so the one box that stands for them can be neither
        // checked nor clear. Pressing OK in that state must not level them.
        EXPECT_EQ(Find<QCheckBox>(*dialog, "ChkConfirm").checkState(), Qt::PartiallyChecked);
        Find<QPushButton>(*dialog, "CmdOK").click();
        const auto winFile = Ini("WINFILE.INI");
        EXPECT_EQ(*winFile.Value("Settings", "ConfirmSubDel"), "0");
        EXPECT_EQ(*winFile.Value("Settings", "ConfirmDelete"), "1");
    }
    {
        auto dialog = Open();
        // A click takes the box from partially checked to checked, which now applies to all three
        // keys, so ConfirmSubDel goes from 0 to 1.
        Find<QCheckBox>(*dialog, "ChkConfirm").click();
        Find<QPushButton>(*dialog, "CmdOK").click();
        EXPECT_EQ(*Ini("WINFILE.INI").Value("Settings", "ConfirmSubDel"), "1");
    }
}

TEST_F(Preferences, ResetRestoresTheValuesReadAtStartNotTheDefaults) {
    // Tips off, image view (1:1), full-screen background tiled, a text editor of its own.
    Load("[MAIN]\nInit=" + InitWith(38, '0').replace(8, 1, "1").replace(40, 1, "1") +
         "\nTextEd=/usr/bin/mine\n[PROGRAM]\nUser1=Calc\xC2\xA5/usr/bin/calc\n");
    const settings::InitOptions atStart = session->settings.init;
    {
        auto dialog = Open();
        Find<QCheckBox>(*dialog, "ChkTooltips").click();
        Find<QCheckBox>(*dialog, "ChkImage(2)").click();
        Find<QCheckBox>(*dialog, "ChkCover(0)").click();
        Find<QLineEdit>(*dialog, "TxtEditor").setText("/usr/bin/changed");
        Find<QListWidget>(*dialog, "List1").setCurrentRow(0);
        Find<QPushButton>(*dialog, "CmdDelete").click();
        // OK both saves the changes and makes them current, so the reset below cannot succeed by
        // reading the files again.
        Find<QPushButton>(*dialog, "CmdOK").click();
    }
    ASSERT_EQ(session->settings.init.hoverTips, 1);
    // Stands for the user moving the window during the session. The reset has to leave it alone,
    // so the expected options are the starting ones with only this field changed.
    session->settings.init.windowLeft = 200;
    const auto written = IniBytes();

    shell::ResetPreferences(*session);
    settings::InitOptions expected = atStart;
    expected.windowLeft = 200;
    EXPECT_EQ(session->settings.init, expected);
    EXPECT_EQ(session->settings.init.hoverTips, 0);
    EXPECT_EQ(session->settings.TextEd, "/usr/bin/mine");
    ASSERT_EQ(session->settings.programs.size(), 1u);
    // The program list is restored along with the options, although its only entry was deleted and
    // the deletion saved.
    EXPECT_EQ(session->settings.programs[0].caption, "Calc");
    // Nothing is written until the next save.
    EXPECT_EQ(IniBytes(), written);
    // The dialog opens on the restored values.
    auto dialog = Open();
    EXPECT_FALSE(Find<QCheckBox>(*dialog, "ChkTooltips").isChecked());
    EXPECT_TRUE(Find<QCheckBox>(*dialog, "ChkImage(1)").isChecked());
    EXPECT_TRUE(Find<QCheckBox>(*dialog, "ChkCover(1)").isChecked());
}

TEST_F(Preferences, ABackRowClickBringsItsRowToTheFront) {
    Load("[MAIN]\n");
    auto dialog = Open();
    dialog->show();
    auto& tabs = Find<shell::TwoRowTabs>(*dialog, "TabPages");
    auto& pages = Find<QStackedWidget>(*dialog, "Pages");
    const QStringList first = {"General", "Viewer", "Mouse"};
    const QStringList second = {"AutoPLAY", "Program", "Launcher"};
    EXPECT_EQ(shell::FrontRowCaptions(tabs.Rows()), first);
    EXPECT_EQ(pages.currentWidget()->objectName(), "PageGeneral");
    // Kept from before the click, because the rows trade places and the tab rectangles change with
    // them.
    const QRect frontBefore = tabs.TabRect(shell::kPageGeneral);

    // Program sits in the back row, so the click has to do two things: select the page and bring
    // its entire row forward.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.TabRect(shell::kPageProgram).center());
    EXPECT_EQ(shell::FrontRowCaptions(tabs.Rows()), second);
    EXPECT_EQ(shell::BackRowCaptions(tabs.Rows()), first);
    EXPECT_EQ(pages.currentWidget()->objectName(), "PageProgram");
    // The clicked row now stands where the front row stood.
    EXPECT_EQ(tabs.TabRect(shell::kPageAutoPlay).top(), frontBefore.top());

    // A front-row click changes the page and leaves the rows.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.TabRect(shell::kPageLauncher).center());
    EXPECT_EQ(shell::FrontRowCaptions(tabs.Rows()), second);
    EXPECT_EQ(pages.currentWidget()->objectName(), "PageLauncher");

    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.TabRect(shell::kPageMouse).center());
    EXPECT_EQ(shell::FrontRowCaptions(tabs.Rows()), first);
    EXPECT_EQ(pages.currentWidget()->objectName(), "PageMouse");

    // From the keyboard the pages follow one another, and the rows swap as with the mouse.
    QTest::keyClick(&tabs, Qt::Key_Right);
    EXPECT_EQ(shell::FrontRowCaptions(tabs.Rows()), second);
    EXPECT_EQ(pages.currentWidget()->objectName(), "PageAutoPLAY");
    QTest::keyClick(&tabs, Qt::Key_Left);
    EXPECT_EQ(pages.currentWidget()->objectName(), "PageMouse");
}

// A true doubleClick means a double click with the left button, and false a single click with the
// right one. The two options swap the actions: under OptMouse(0) the double click launches and the
// right click plays, and under OptMouse(1) it is the reverse.
struct MouseCase {
    const char* option;
    bool doubleClick;
    const char* text;
};

void PrintTo(const MouseCase& mouse, std::ostream* out) {
    *out << mouse.option << (mouse.doubleClick ? " double click" : " button 2");
}

class MouseTest : public Preferences, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(MouseTest, TheTestListSaysWhatTheClickWouldDo) {
    const MouseCase& mouse = GetParam();
    Load("[MAIN]\n");
    auto dialog = Open();
    dialog->show();
    // Brings the mouse page to the front first, so that its list is visible and laid out when the
    // row position is computed.
    QTest::mouseClick(
        &Find<shell::TwoRowTabs>(*dialog, "TabPages"), Qt::LeftButton, {},
        Find<shell::TwoRowTabs>(*dialog, "TabPages").TabRect(shell::kPageMouse).center());
    Find<QRadioButton>(*dialog, mouse.option).click();
    QListWidget& list = Find<QListWidget>(*dialog, "File1");
    ASSERT_GT(list.count(), 0);
    // visualItemRect is given in viewport coordinates, so the clicks go to the viewport and not to
    // the list itself.
    const QPoint row = list.visualItemRect(list.item(0)).center();
    if (mouse.doubleClick) {
        // The first click of a double click arrives on its own first.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row);
    } else {
        QTest::mouseClick(list.viewport(), Qt::RightButton, {}, row);
    }
    // Exactly one message also proves that the single click ahead of a double click stays silent.
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text, mouse.text);
    EXPECT_EQ(handles.prompter->shown[0].title, "Mouse Control");
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, MouseTest,
    ::testing::Values(
        MouseCase{"OptMouse(0)", true, "Button-1 Double-Click:  This file shall be LAUNCHED."},
        MouseCase{"OptMouse(1)", true,
                  "Button-1 Double-Click:  This file shall be PLAYED/PREVIEWED."},
        MouseCase{"OptMouse(0)", false,
                  "Button-2 Single Click:  This file shall be PLAYED/PREVIEWED."},
        MouseCase{"OptMouse(1)", false, "Button-2 Single Click:  This file shall be LAUNCHED."}),
    [](const ::testing::TestParamInfo<MouseCase>& info) {
        // The ending names the option by what its double click does, not by the outcome of the
        // case: "Button2Plays" is OptMouse(1) with the right button, where the message says
        // LAUNCHED.
        return std::string(info.param.doubleClick ? "DoubleClick" : "Button2") +
               (std::string(info.param.option) == "OptMouse(1)" ? "Plays" : "Launches");
    });

TEST_F(Preferences, HelpButtonAndF1AskForThePreferencesTopic) {
    Load("[MAIN]\n");
    auto dialog = Open();
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    Find<QPushButton>(*dialog, "CmdHelp").click();
    // The key goes to a text field and not to the dialog, so F1 has to work while the user is
    // typing and ask for the same topic as the button.
    QTest::keyClick(&Find<QLineEdit>(*dialog, "TxtEditor"), Qt::Key_F1);
    EXPECT_EQ(handles.help->asked, (QStringList{"topic 1009", "topic 1009"}));
}

TEST_F(Preferences, ShowPreferencesTellsWhetherOkWrote) {
    Load("[MAIN]\n");
    for (const bool ok : {true, false}) {
        // Queued ahead of the call because ShowPreferences blocks in its own event loop until a
        // button is pressed.
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QPushButton*>(ok ? "CmdOK" : "CmdCancel")->click();
        });
        EXPECT_EQ(shell::ShowPreferences(*session, nullptr), ok);
    }
}

TEST(ProgramFiles, TheExecuteBitMakesAProgram) {
    kv::test::TestDir dir;
    const auto program = dir.Write("tool", "#!/bin/sh\n");
    // Carries a program's extension and first bytes but gets no execute bit, so neither name nor
    // content may decide.
    const auto text = dir.Write("notes.exe", "MZ");
    dir.MakeDir("folder");
    ::chmod(program.c_str(), 0755);
    ::chmod(text.c_str(), 0644);
    // The link is judged by its target, so it counts as a program too.
    std::filesystem::create_symlink(program, dir.path() / "link");
    const auto bytes = [&](const char* name) {
        return QByteArray::fromStdString((dir.path() / name).string());
    };
    EXPECT_TRUE(shell::IsProgramFile(bytes("tool")));
    EXPECT_TRUE(shell::IsProgramFile(bytes("link")));
    EXPECT_FALSE(shell::IsProgramFile(bytes("notes.exe")));
    // Directories normally carry execute bits as well, so the bit alone is not enough: the name
    // has to lead to a file.
    EXPECT_FALSE(shell::IsProgramFile(bytes("folder")));
    EXPECT_FALSE(shell::IsProgramFile(bytes("missing")));
    // An empty name is answered with false, just like a path that does not exist.
    EXPECT_FALSE(shell::IsProgramFile(QByteArray()));
}

} // namespace
