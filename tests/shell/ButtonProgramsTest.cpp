/*
 * Runs the three program buttons, text editor, on-line viewer and audio controller, against a PATH
 * that holds just the programs a case names. Each row of the table stores a setting, runs one
 * button and states the outcome: a command line, a message box or a beep. The starter, prompter
 * and sounds in handles record what was asked for, and the test reads those records. A last test
 * checks which stored names count as old defaults that may be replaced by a desktop program.
 */
#include "LauncherSession.h"
#include "shell/launcher/Launcher.h"
#include "shell/launcher/StandInPrograms.h"

#include <vector>

namespace kv::test {
namespace {

struct ButtonCase {
    const char* name;
    void (*run)(app::Session&);
    // A plain function pointer, which the captureless lambdas of the table convert to; whatever a
    // row needs from the test therefore comes in as an argument.
    void (*store)(settings::Store&, const std::string& home);
    std::vector<std::string> onPath; // programs that exist in the PATH folder
    std::vector<std::string> argv;   // what starts ("@" is the PATH folder); empty: nothing
    const char* message;             // the box shown, or null for none
    int beeps;
};

// GoogleTest finds this by its name and prints the case's name in a failure instead of the bytes
// of the struct.
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

const char* const kNoEditor = "No text editor was found on this system.\nChoose one as the Text "
                              "Editor on the General page of the Preferences.";

const ButtonCase kButtonCases[] = {
    {"EditorDefaultRunsTheDesktopsEditor",
     shell::RunTextEditor,
     [](settings::Store& s, const std::string&) { s.TextEd = "wordpad.exe"; },
     {"mousepad", "gedit"},
     {"@/gedit"},
     nullptr,
     0},
    {"OldNotepadNameRunsTheDesktopsEditor",
     shell::RunTextEditor,
     [](settings::Store& s, const std::string&) { s.TextEd = "NOTEPAD.EXE"; },
     {"kate"},
     {"@/kate"},
     nullptr,
     0},
    {"EditorDefaultThatExistsHereRunsItself",
     shell::RunTextEditor,
     [](settings::Store& s, const std::string&) { s.TextEd = "notepad.exe"; },
     {"notepad.exe", "gedit"},
     {"@/notepad.exe"},
     nullptr,
     0},
    {"NoEditorInstalled",
     shell::RunTextEditor,
     [](settings::Store& s, const std::string&) { s.TextEd = "wordpad.exe"; },
     {},
     {},
     kNoEditor,
     0},
    {"ChosenEditorByName",
     shell::RunTextEditor,
     [](settings::Store& s, const std::string&) { s.TextEd = "my-editor"; },
     {"my-editor", "gedit"},
     {"@/my-editor"},
     nullptr,
     0},
    {"ChosenEditorMissing",
     shell::RunTextEditor,
     [](settings::Store& s, const std::string& home) {
         // This folder is not created, so the path leads nowhere. gedit is present, yet a chosen
         // editor gets no replacement.
         s.TextEd = QString::fromStdString(home + "/gone/editor");
     },
     {"gedit"},
     {},
     "Invalid path.",
     0},
    {"NoViewerSetBeeps",
     shell::RunOnLineViewer,
     [](settings::Store& s, const std::string&) { s.OnLineBsr.clear(); },
     {"firefox"},
     {},
     nullptr,
     1},
    {"ChosenViewer",
     shell::RunOnLineViewer,
     [](settings::Store& s, const std::string&) { s.OnLineBsr = "firefox"; },
     {"firefox", "chromium"},
     {"@/firefox"},
     nullptr,
     0},
    {"AudioDefaultRunsTheVolumeControl",
     shell::RunAudioController,
     [](settings::Store& s, const std::string&) { s.AudioCtl = "Sndvol32.exe"; },
     {"pavucontrol-qt", "pavucontrol"},
     {"@/pavucontrol"},
     nullptr,
     0},
    {"AudioDefaultWithAControlCentre",
     shell::RunAudioController,
     [](settings::Store& s, const std::string&) { s.AudioCtl = "Sndvol32.exe"; },
     {"gnome-control-center"},
     {"@/gnome-control-center", "sound"},
     nullptr,
     0},
    {"NoAudioControllerSetBeeps",
     shell::RunAudioController,
     [](settings::Store& s, const std::string&) { s.AudioCtl.clear(); },
     {"pavucontrol"},
     {},
     nullptr,
     1},
};

class ButtonProgram : public LauncherSession, public ::testing::WithParamInterface<ButtonCase> {
protected:
    // The PATH belongs to the whole process, so it is put back for the tests that follow.
    void TearDown() override { qputenv("PATH", savedPath_); }
    QByteArray savedPath_ = qgetenv("PATH");
};

TEST_P(ButtonProgram, RunsTheStoredProgramOrTheDesktopsNearestOne) {
    const auto bin = home.MakeDir("bin");
    for (const std::string& name : GetParam().onPath) {
        Executable("bin/" + name, "#!/bin/sh\n");
    }
    // The folder replaces the PATH rather than being added to it, so an editor installed on the
    // machine cannot change the result.
    qputenv("PATH", B(bin));
    GetParam().store(session->settings, home.path().string());

    GetParam().run(*session);

    if (GetParam().argv.empty()) {
        EXPECT_TRUE(handles.starter->started.empty());
    } else {
        QList<QByteArray> expected;
        // Each argument is copied because the marker is replaced in place: "@/gedit" becomes the
        // bin folder followed by "/gedit", while "sound" stays as it is.
        for (std::string arg : GetParam().argv) {
            if (arg.starts_with('@')) {
                arg = bin.string() + arg.substr(1);
            }
            expected.push_back(QByteArray::fromStdString(arg));
        }
        // The size is asserted before the first element is read; a second start would fail here as
        // well.
        ASSERT_EQ(handles.starter->started.size(), 1u);
        EXPECT_EQ(handles.starter->started[0].argv, expected);
    }
    if (GetParam().message != nullptr) {
        ASSERT_EQ(handles.prompter->shown.size(), 1u);
        EXPECT_EQ(handles.prompter->shown[0].text, QString::fromUtf8(GetParam().message));
        EXPECT_EQ(handles.prompter->shown[0].title, "Cannot Run Program");
    } else {
        EXPECT_TRUE(handles.prompter->shown.empty());
    }
    EXPECT_EQ(handles.sounds->beeps, GetParam().beeps);
    EXPECT_TRUE(handles.starter->opened.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonProgram, ::testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StandIns, OnlyTheOldSystemsDefaultsAreStoodInFor) {
    // Letter case and surrounding spaces do not matter.
    for (const char* name : {"notepad.exe", "WordPad.exe", "SNDVOL32.EXE", " notepad.exe "}) {
        EXPECT_TRUE(shell::IsOldSystemDefault(name)) << name;
    }
    // The whole name has to match: neither "notepad" without its extension nor a full path ending
    // in notepad.exe counts.
    for (const char* name : {"notepad", "gedit", "/usr/bin/notepad.exe", "iexplore.exe", ""}) {
        EXPECT_FALSE(shell::IsOldSystemDefault(name)) << name;
    }
}

} // namespace
} // namespace kv::test
