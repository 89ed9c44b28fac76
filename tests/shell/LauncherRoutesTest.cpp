/*
 * Checks which way shell::RunFile takes for a path: the desktop's default application, the program
 * chosen for the media type, the path itself run as a program, or a program registered in the
 * [Extensions] section of WIN.INI. The tests first write the choice into the settings, as a digit
 * in the [LAUNCHER] Init string and a Prog key. Scripted services then record the outcome: opened
 * holds files handed to the desktop, started the programs with their arguments and folder, and
 * shown the messages. A launch that worked returns more than 31.
 */
#include "LauncherSession.h"
#include "common/PathBytes.h"
#include "platform/fs/Volumes.h"
#include "shell/launcher/Launcher.h"
#include "shell/launcher/LauncherChoice.h"

namespace kv::test {
namespace {

// Rows of the session's media-type table; row 0 is the one for files of no known type. The place
// in the settings is a separate number counted from 1: the PNG row 24 uses the 25th digit and the
// key Prog25.
constexpr int kBmpRow = 2;
constexpr int kJpgRow = 12;
constexpr int kPngRow = 24;

QByteArray VolumeRootOf(const std::filesystem::path& path) {
    return QByteArray::fromStdString(fs::VolumeOf(path.string()).drive);
}

using LauncherRoutes = LauncherSession;

TEST_F(LauncherRoutes, DigitZeroOpensWithTheDesktopDefaultEvenWithAProgramStored) {
    ChooseProgram(kBmpRow, "/usr/bin/viewer");
    // Has to follow ChooseProgram, which sets the digit to 1. The Prog key stays stored, so the
    // digit alone makes the difference.
    SetDigit(kBmpRow, '0');
    const auto file = home.Write("a.bmp", "BM");

    EXPECT_GT(shell::RunFile(*session, B(file), kBmpRow), 31);
    EXPECT_EQ(handles.starter->opened, QList<QByteArray>{B(file)});
    EXPECT_TRUE(handles.starter->started.empty());
    EXPECT_TRUE(handles.prompter->shown.empty());
}

TEST_F(LauncherRoutes, TheDefaultTypeOpensWithTheDesktopDefault) {
    const auto viewer = Executable("viewer", "#!/bin/sh\n");
    ChooseProgram(kBmpRow, B(viewer));
    const auto file = home.Write("a.bmp", "BM");

    // The row passed in decides, not the extension: row 0 goes to the desktop although a program
    // is stored for BMP.
    shell::RunFile(*session, B(file), 0);
    EXPECT_EQ(handles.starter->opened, QList<QByteArray>{B(file)});
    EXPECT_TRUE(handles.starter->started.empty());
}

TEST_F(LauncherRoutes, AChosenProgramGetsTheFileAndItsVolumeRoot) {
    const auto viewer = Executable("tools/viewer", "#!/bin/sh\n");
    ChooseProgram(kBmpRow, B(viewer));
    const auto file = home.Write("a.bmp", "BM");

    shell::RunFile(*session, B(file), kBmpRow);
    ASSERT_EQ(handles.starter->started.size(), 1u);
    EXPECT_EQ(handles.starter->started[0].argv, (QList<QByteArray>{B(viewer), B(file)}));
    // The working folder is worked out from the program's path, not from the document's.
    EXPECT_EQ(handles.starter->started[0].workingDir, VolumeRootOf(viewer));
    EXPECT_TRUE(handles.starter->opened.isEmpty());
}

TEST_F(LauncherRoutes, AProgramNamedWithoutAFolderIsFoundOnPath) {
    const auto viewer = Executable("bin/kv-viewer", "#!/bin/sh\n");
    const QByteArray oldPath = qgetenv("PATH");
    // PATH is replaced, not extended, so the search can find nothing but the test's own folder.
    qputenv("PATH", B(home.path() / "bin"));
    ChooseProgram(kBmpRow, "kv-viewer");
    const auto file = home.Write("a.bmp", "BM");

    shell::RunFile(*session, B(file), kBmpRow);
    // Put back before the first ASSERT, which would leave the test on failure and keep the changed
    // PATH for the tests after it.
    qputenv("PATH", oldPath);
    ASSERT_EQ(handles.starter->started.size(), 1u);
    // The first argument is the full path that the search found, not the bare name in the
    // settings.
    EXPECT_EQ(handles.starter->started[0].argv, (QList<QByteArray>{B(viewer), B(file)}));
}

TEST_F(LauncherRoutes, ALongExtensionUsesItsTypesRow) {
    // Case does not matter in an extension, and an unknown or missing one gives row 0. These are
    // ASSERTs because the launch below relies on the row.
    ASSERT_EQ(shell::MediaTypeIndexOf(session->mediaTypes, "/p/photo.jpeg"), kJpgRow);
    ASSERT_EQ(shell::MediaTypeIndexOf(session->mediaTypes, "/p/PHOTO.JFIF"), kJpgRow);
    ASSERT_EQ(shell::MediaTypeIndexOf(session->mediaTypes, "/p/notes.txt"), 0);
    ASSERT_EQ(shell::MediaTypeIndexOf(session->mediaTypes, "/p/README"), 0);
    const auto viewer = Executable("jpeg-viewer", "#!/bin/sh\n");
    ChooseProgram(kJpgRow, B(viewer));
    const auto file = home.Write("photo.jpeg", "\xff\xd8");

    shell::RunFile(*session, B(file), shell::MediaTypeIndexOf(session->mediaTypes, B(file)));
    ASSERT_EQ(handles.starter->started.size(), 1u);
    EXPECT_EQ(handles.starter->started[0].argv, (QList<QByteArray>{B(viewer), B(file)}));
}

TEST_F(LauncherRoutes, TheRowsAfterTheStoredOnesReadTheirOwnDigitAndZeroWhenMissing) {
    const auto file = home.Write("a.png", "\x89PNG");
    // With 24 digits the string ends one short of the PNG row's place. The missing digit counts as
    // 0, so the desktop opens the file although Prog25 is stored.
    ASSERT_TRUE(session->settings.WriteIniText("LAUNCHER", "Init", QString(24, '1')));
    ASSERT_TRUE(session->settings.WriteIniText("LAUNCHER", "Prog25", "Own\u00a5/x/png-viewer"));
    shell::RunFile(*session, B(file), kPngRow);
    EXPECT_EQ(handles.starter->opened, QList<QByteArray>{B(file)});

    const auto viewer = Executable("png-viewer", "#!/bin/sh\n");
    ChooseProgram(kPngRow, B(viewer));
    // SetDigit added one zero to reach 25 places and then turned it into a 1, leaving the first 24
    // digits as they were.
    EXPECT_EQ(session->settings.ReadIniText("LAUNCHER", "Init", ""), QString(25, '1'));
    shell::RunFile(*session, B(file), kPngRow);
    ASSERT_EQ(handles.starter->started.size(), 1u);
    EXPECT_EQ(handles.starter->started[0].argv, (QList<QByteArray>{B(viewer), B(file)}));
}

TEST_F(LauncherRoutes, AShortDigitStringIsIgnoredAsAtStart) {
    ChooseProgram(kBmpRow, B(Executable("viewer", "#!/bin/sh\n")));
    // Written after ChooseProgram, which would have lengthened the string again. With only two
    // digits there, the stored program is not used.
    ASSERT_TRUE(session->settings.WriteIniText("LAUNCHER", "Init", "01"));
    const auto file = home.Write("a.bmp", "BM");
    shell::RunFile(*session, B(file), kBmpRow);
    EXPECT_EQ(handles.starter->opened, QList<QByteArray>{B(file)});
    EXPECT_TRUE(handles.starter->started.empty());
}

TEST_F(LauncherRoutes, AProgramGivenAsThePathRunsAsAProgram) {
    const auto tool = Executable("tool", "#!/bin/sh\n");
    EXPECT_GT(shell::RunFile(*session, B(tool), 0), 31);
    ASSERT_EQ(handles.starter->started.size(), 1u);
    // The path is the whole command line: nothing is added after it.
    EXPECT_EQ(handles.starter->started[0].argv, QList<QByteArray>{B(tool)});
    EXPECT_EQ(handles.starter->started[0].workingDir, VolumeRootOf(tool));
    EXPECT_TRUE(handles.starter->opened.isEmpty());
}

TEST_F(LauncherRoutes, APictureMarkedExecutableIsStillADocument) {
    // Execute permission alone does not turn a file of a known media type into a program.
    const auto picture = Executable("a.bmp", "BM\x01\x02");
    shell::RunFile(*session, B(picture), kBmpRow);
    EXPECT_EQ(handles.starter->opened, QList<QByteArray>{B(picture)});
    EXPECT_TRUE(handles.starter->started.empty());
}

TEST_F(LauncherRoutes, WinIniExtensionsRegisterAProgramWhenTheDesktopHasNone) {
    const auto viewer = Executable("kvx-viewer", "#!/bin/sh\n");
    // The kvx entry marks the place of the document with a caret, the kvy entry has no mark. Both
    // must end up as the program followed by the full path of the document.
    home.Write("WIN.INI", "[Extensions]\nkvx=" + viewer.string() +
                              " ^.kvx\nkvy=" + viewer.string() + "\nbmp=pbrush.exe ^.bmp\n");
    // The session was built in SetUp, before this WIN.INI was written, so the list of extensions
    // is set by hand.
    session->settings.windowsIni.extensions = {"kvx", "kvy", "bmp"};
    // Makes the desktop refuse every file, so that RunFile has to turn to the registered programs.
    handles.starter->openResult = platform::ProgramStarter::kNoDefaultApplication;
    // The upper-case extension must still match the lower-case kvx key.
    const auto registered = home.Write("a.KVX", "data");
    const auto windowsOnly = home.Write("b.bmp", "BM");

    EXPECT_GT(shell::RunFile(*session, B(registered), 0), 31);
    ASSERT_EQ(handles.starter->started.size(), 1u);
    EXPECT_EQ(handles.starter->started[0].argv, (QList<QByteArray>{B(viewer), B(registered)}));

    const auto bare = home.Write("c.kvy", "data");
    EXPECT_GT(shell::RunFile(*session, B(bare), 0), 31);
    ASSERT_EQ(handles.starter->started.size(), 2u);
    EXPECT_EQ(handles.starter->started[1].argv, (QList<QByteArray>{B(viewer), B(bare)}));

    // The program named for bmp is not found, so nothing more is started and the result is 31,
    // just outside the range of success.
    EXPECT_EQ(shell::RunFile(*session, B(windowsOnly), 0), 31);
    EXPECT_EQ(handles.starter->started.size(), 2u);
}

TEST_F(LauncherRoutes, ARelativePathIsTakenInTheBrowsersFolder) {
    const auto tree = home.MakeDir("tree");
    const auto file = home.Write("tree/-rf", "BM");
    // The folder ends in a slash, as the browser keeps it. Joined to it, a name that begins with a
    // dash becomes an absolute path and cannot be read as an option.
    session->currentDir = B(tree) + "/";
    shell::RunFile(*session, "-rf", 0);
    EXPECT_EQ(handles.starter->opened, QList<QByteArray>{B(file)});
}

TEST_F(LauncherRoutes, WithoutABrowserFolderARelativePathIsTakenInTheProcesssFolder) {
    session->currentDir.clear();
    // The file does not exist yet, so the first call ends in a message; the second one, with the
    // process moved into the home folder, finds it.
    shell::RunFile(*session, "rel.bmp", 0);
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text, "File not found.");

    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(home.path());
    const auto file = home.Write("rel.bmp", "BM");
    shell::RunFile(*session, "rel.bmp", 0);
    // The current folder belongs to the whole process, so it is put back before anything is
    // checked.
    std::filesystem::current_path(previous);
    EXPECT_EQ(handles.starter->opened, QList<QByteArray>{B(file)});
}

TEST_F(LauncherRoutes, TheProgramMenuListsTheStoredProgramsInOrderAndRunsThem) {
    const auto editor = Executable("bin/editor", "#!/bin/sh\n");
    // Each entry is a caption and a program, which may be a full path or a bare name to be looked
    // up on PATH.
    session->settings.programs = {{"Editor", QString::fromStdString(editor.string())},
                                  {"Paint", "paint-tool"}};
    const auto items = shell::UserPrograms(session->settings);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].caption, "Editor");
    EXPECT_EQ(items[0].program, B(editor));
    EXPECT_EQ(items[1].caption, "Paint");
    EXPECT_EQ(items[1].program, "paint-tool");

    shell::RunUserProgram(*session, items[0]);
    ASSERT_EQ(handles.starter->started.size(), 1u);
    EXPECT_EQ(handles.starter->started[0].argv, QList<QByteArray>{B(editor)});

    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", B(home.path() / "bin"));
    shell::RunUserProgram(*session, items[1]);
    qputenv("PATH", oldPath);
    // The bin folder has no paint-tool, so the count stays at the one start from before and a
    // message appears instead.
    EXPECT_EQ(handles.starter->started.size(), 1u);
    ASSERT_EQ(handles.prompter->shown.size(), 1u);
    EXPECT_EQ(handles.prompter->shown[0].text, "File not found.");
}

} // namespace
} // namespace kv::test
