/*
 * Checks how a failure to run a file becomes a number and a message. The parameterised suite sets
 * up one broken file or program per row, calls RunFile and expects the row's value back, one
 * "Cannot Run Program" box and one sound. Another test watches the mouse pointer while such a box
 * is open. The last two call the mapping functions directly, first from errno to value and then
 * from value to message, so they need no session.
 */
#include "LauncherSession.h"
#include "platform/desktop/MessageStyle.h"
#include "shell/launcher/Launcher.h"
#include "shell/launcher/RunResults.h"

#include <QApplication>
#include <functional>

namespace kv::test {
namespace {

// The media type row that BmpWith gives a program to. Rows of the table below that pass 0 as the
// type run the file without this choice.
constexpr int kBmpRow = 2;

struct RunFailure {
    const char* name;
    // True runs the row with the real starter. False leaves the scripted one in place, whose
    // `openResult` the setup then sets.
    bool realStarter;
    // Sets the failure up and returns the file and type to run.
    std::function<std::pair<QByteArray, int>(LauncherSession&)> setup;
    int value;
    const char* message;
};

// GoogleTest finds this by argument lookup and prints the row's name when a case fails, in place
// of the raw bytes of the struct.
void PrintTo(const RunFailure& c, std::ostream* os) {
    *os << c.name;
}

// The base is already a fixture, so the parameter comes from WithParamInterface rather than
// TestWithParam. The using lines make the named members public, because the setup lambdas are not
// members of the class and reach them from outside.
class RunFileFails : public LauncherSession, public ::testing::WithParamInterface<RunFailure> {
public:
    using LauncherSession::ChooseProgram;
    using LauncherSession::Executable;
    using LauncherSession::handles;
    using LauncherSession::home;
};

// A BMP file whose type runs `program`.
std::pair<QByteArray, int> BmpWith(LauncherSession& s, const QByteArray& program);

const RunFailure kRunFailures[] = {
    {"ProgramMissing", true,
     [](LauncherSession& s) {
         // The cast holds because setup is called from the test body alone, with `*this`, which is
         // a RunFileFails there.
         auto& t = static_cast<RunFileFails&>(s);
         return BmpWith(s, B(t.home.path() / "missing-viewer"));
     },
     2, "File not found."},
    {"ProgramNotOnPath", true, [](LauncherSession& s) { return BmpWith(s, "kv-no-such-viewer"); },
     2, "File not found."},
    {"ProgramFolderMissing", true,
     [](LauncherSession& s) {
         // Here the folder "gone" is missing as well as the program, which makes the value 3. In
         // ProgramMissing the home folder exists and just the last part is absent, which gives 2.
         auto& t = static_cast<RunFileFails&>(s);
         return BmpWith(s, B(t.home.path() / "gone" / "viewer"));
     },
     3, "Invalid path."},
    {"ProgramBehindAFile", true,
     [](LauncherSession& s) {
         auto& t = static_cast<RunFileFails&>(s);
         // "plain" is a regular file used as if it were a folder. The errno table further down has
         // the same value, 3, for ENOTDIR.
         return BmpWith(s, B(t.home.Write("plain", "text") / "viewer"));
     },
     3, "Invalid path."},
    {"ProgramIsAFolder", true,
     [](LauncherSession& s) {
         auto& t = static_cast<RunFileFails&>(s);
         return BmpWith(s, B(t.home.MakeDir("viewer")));
     },
     5, "Sharing or protection error."},
    {"ProgramNotExecutable", true,
     [](LauncherSession& s) {
         auto& t = static_cast<RunFileFails&>(s);
         // The script text is sound, but the file is made with Write and not with Executable, so
         // the row ends in 5 and not in the 11 of a bad format.
         return BmpWith(s, B(t.home.Write("viewer", "#!/bin/sh\nexit 0\n")));
     },
     5, "Sharing or protection error."},
    {"ProgramOfBadFormat", true,
     [](LauncherSession& s) {
         auto& t = static_cast<RunFileFails&>(s);
         // This one may be executed, but its text has neither a "#!" line nor a binary header, so
         // the system cannot tell how to run it.
         return BmpWith(s, B(t.Executable("viewer", "these are only words\n")));
     },
     11, "Invalid program file."},
    {"CorruptProgramRunDirectly", true,
     [](LauncherSession& s) {
         auto& t = static_cast<RunFileFails&>(s);
         // The literal is split because a hex escape takes in every hex digit that follows:
         // written in one piece, the E of ELF would become part of "\x7f".
         return std::pair{B(t.Executable("tool", "\x7f"
                                                 "ELF but nothing after")),
                          0};
     },
     11, "Invalid program file."},
    {"DocumentMissing", true,
     [](LauncherSession& s) {
         auto& t = static_cast<RunFileFails&>(s);
         return std::pair{B(t.home.path() / "missing.bmp"), kBmpRow};
     },
     2, "File not found."},
    {"DocumentFolderMissing", true,
     [](LauncherSession& s) {
         auto& t = static_cast<RunFileFails&>(s);
         return std::pair{B(t.home.path() / "gone" / "a.bmp"), 0};
     },
     3, "Invalid path."},
    {"NoDefaultApplication", false,
     [](LauncherSession& s) {
         auto& t = static_cast<RunFileFails&>(s);
         // The document exists and the scripted starter supplies the failure, so the row tests the
         // handling of that result and not a missing file.
         t.handles.starter->openResult = platform::ProgramStarter::kNoDefaultApplication;
         return std::pair{B(t.home.Write("a.bmp", "BM")), kBmpRow};
     },
     31,
     "There is no application associated with this file.  \n"
     "Choose Associate from the Options Menu to create an association."},
    {"DefaultApplicationMissing", false,
     [](LauncherSession& s) {
         auto& t = static_cast<RunFileFails&>(s);
         // The picture is really there, so "File not found." can come only from the ENOENT that
         // the starter reports.
         t.handles.starter->openResult = ENOENT;
         return std::pair{B(t.home.Write("a.bmp", "BM")), 0};
     },
     2, "File not found."},
};

// Writes the picture as well as choosing the program, so that the document is present and the
// failure has to come from `program`.
std::pair<QByteArray, int> BmpWith(LauncherSession& s, const QByteArray& program) {
    auto& t = static_cast<RunFileFails&>(s);
    t.ChooseProgram(kBmpRow, program);
    return {B(t.home.Write("tree/a.bmp", "BM")), kBmpRow};
}

TEST_P(RunFileFails, WithTheMessageOfItsValueInACannotRunProgramBox) {
    // Rows with false must not switch, since their setup writes the result into the scripted
    // starter.
    if (GetParam().realStarter) {
        UseRealStarter();
    }
    // Sounds are switched on because the test also expects the hand sound to be played once with
    // the box.
    session->settings.windowsIni.soundsOn = true;
    const auto [file, type] = GetParam().setup(*this);

    EXPECT_EQ(shell::RunFile(*session, file, type), GetParam().value);
    // An ASSERT, because the lines after it index the first box and would read past an empty list.
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text, QString::fromUtf8(GetParam().message));
    EXPECT_EQ(handles.prompter->shown[0].title, "Cannot Run Program");
    EXPECT_EQ(platform::IconOf(handles.prompter->shown[0].style), platform::kCritical);
    ASSERT_EQ(handles.sounds->played.size(), 1u);
    EXPECT_EQ(handles.sounds->played[0].path, session->settings.windowsIni.soundHand);
}

INSTANTIATE_TEST_SUITE_P(Failures, RunFileFails, ::testing::ValuesIn(kRunFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// Sees which pointer the user has while the box is open.
class PointerWatchingPrompter final : public platform::Prompter {
public:
    // Answers OK at once, so no real box waits for a user, and records one shape per call.
    // BlankCursor stands for "no override set", which keeps that case apart from the arrow the
    // test expects.
    int MessageBox(const QString&, int, const QString&) override {
        const QCursor* cursor = QApplication::overrideCursor();
        shapes.push_back(cursor != nullptr ? cursor->shape() : Qt::BlankCursor);
        return platform::kReplyOk;
    }
    std::vector<Qt::CursorShape> shapes;
};

using CannotRunBox = LauncherSession;

TEST_F(CannotRunBox, ShowsTheNormalPointerOverAWaitingOneAndGivesItBack) {
    auto prompter = std::make_unique<PointerWatchingPrompter>();
    // The session takes over the prompter on the next line; this plain pointer stays usable for as
    // long as the session keeps that prompter.
    auto* watching = prompter.get();
    session->services.prompter = std::move(prompter);
    // Stands for a caller that is already showing the waiting pointer. Qt keeps override cursors
    // on a stack, so RunFile has to take off exactly what it put on for this one to be on top
    // again.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    shell::RunFile(*session, B(home.path() / "missing.bmp"), 0);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Takes off the test's own pointer, which would otherwise stay on the application for later
    // tests.
    QApplication::restoreOverrideCursor();
    // Comparing whole vectors checks two things: the box was opened once, and the arrow was
    // showing at that moment.
    EXPECT_EQ(watching->shapes, std::vector<Qt::CursorShape>{Qt::ArrowCursor});
}

struct ErrnoCase {
    int error;
    int value;
};

TEST(RunResults, EveryFailureOfAStartHasAMessage) {
    // Several errors share one value, for example ENOMEM, EAGAIN and E2BIG all give 8. EIO and
    // EXDEV give 0, which still has a message.
    const ErrnoCase cases[] = {{0, shell::kRunStarted},
                               {ENOTDIR, 3},
                               {ELOOP, 3},
                               {EACCES, 5},
                               {EPERM, 5},
                               {ETXTBSY, 5},
                               {ENOMEM, 8},
                               {EAGAIN, 8},
                               {E2BIG, 8},
                               {ENOEXEC, 11},
                               {ELIBBAD, 11},
                               {EIO, 0},
                               {EXDEV, 0},
                               {ENOENT, 2}};
    for (const auto& c : cases) {
        const int value = shell::RunResultOfErrno(c.error, "/");
        EXPECT_EQ(value, c.value) << "errno " << c.error;
        // A message is missing exactly when the value is above 31. For error 0 this also requires
        // kRunStarted to be above 31, while EIO gives 0 and so must have a text.
        EXPECT_EQ(shell::RunResultMessage(value).isEmpty(), value > 31) << "errno " << c.error;
    }
    // This code is the starter's own and not an errno; 31 is the highest value that still has a
    // message.
    EXPECT_EQ(shell::RunResultOfErrno(platform::ProgramStarter::kNoDefaultApplication, "/"), 31);
}

TEST(RunResults, ValuesTheTableDoesNotNameShowNothing) {
    // 32 and 33 lie above the failure range; the others are gaps inside it.
    for (const int value : {1, 4, 7, 9, 17, 18, 22, 30, 32, 33}) {
        EXPECT_TRUE(shell::RunResultMessage(value).isEmpty()) << value;
    }
    for (const int value : {0, 2, 3, 5, 6, 8, 10, 11, 12, 13, 14, 15, 16, 19, 20, 21, 31}) {
        EXPECT_FALSE(shell::RunResultMessage(value).isEmpty()) << value;
    }
}

} // namespace
} // namespace kv::test
