/*
 * Starts the whole program inside the test process and checks what it shows, selects, reports and
 * writes to its settings file. A test prepares a temporary home folder, builds a TestSession on
 * it, and passes that session to a Program, whose StartProgram returns an outcome. Message boxes,
 * the screen, sounds and the single-instance link are scripted, so a test sets their answers
 * before the start and reads what they recorded afterwards. Closing the main window is what saves
 * the settings. The StartupRules tests call the rule functions directly, without a window.
 */
#include "app/Startup.h"

#include "app/Session.h"
#include "app/StartupAfterFirstPaint.h"
#include "app/StartupRules.h"
#include "platform/desktop/MessageStyle.h"
#include "platform/desktop/ScriptedServices.h"
#include "shell/FM1.h"
#include "support/NoFileAccessOverride.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QListWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace kv;

namespace {

QString Q(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// A session with scripted services and its own home.
struct TestSession {
    // Builds the session on the given home folder. The handles are taken while the services are
    // still local, since the services are then moved into the session; they are how a test reaches
    // the scripted objects later. The Windows folder is placed inside the home so that the
    // fallback start folder does not depend on the machine. StartProgram is left to the test,
    // which can still change options, screen or permissions first.
    explicit TestSession(const test::TestDir& home) {
        app::StartOptions options;
        options.programHome = Q(home.path());
        options.effects = false;
        platform::Services services;
        handles = platform::MakeScriptedServices(services);
        session = std::make_unique<app::Session>(options, std::move(services));
        session->app.WindowsDir = Q(home.path() / "windows");
        home.MakeDir("windows");
    }
    platform::ScriptedServices handles{};
    std::unique_ptr<app::Session> session;
};

} // namespace

TEST(Startup, ShowsTheMainWindowAndSavesTheSettingsOnClose) {
    test::TestDir home;
    const auto pictures = home.MakeDir("pictures");
    // The settings file must be in place before StartProgram, which reads it.
    home.Write("VI95.INI", "[MAIN]\nlp=" + pictures.string() + "\n");
    TestSession t(home);
    // The program is declared after the session it refers to, so it is destroyed first.
    app::Program program(*t.session);
    ASSERT_EQ(program.StartProgram(), app::Program::Outcome::Running);
    shell::FM1* window = program.MainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Kestrelvista 95");
    EXPECT_EQ(window->centralWidget()->width(), 640);
    EXPECT_EQ(window->centralWidget()->height(), 291);
    // The current folder is kept with a slash at its end, though lp was written without one.
    EXPECT_EQ(t.session->currentDir, Q(pictures) + "/");
    EXPECT_EQ(t.session->currentBatchName, "DEFAULT.KVB");
    EXPECT_FALSE(t.session->app.Loading);
    EXPECT_EQ(t.session->app.WindowsKind, settings::WindowsKind::Win95);
    // The movie engine is there but starts with the first movie; no QuickTime message.
    EXPECT_EQ(t.session->app.QuickTimeVersion, app::kMovieEngineNotStarted);
    EXPECT_TRUE(t.handles.prompter->shown.empty());
    auto* combo = window->findChild<QComboBox*>("Combo1");
    ASSERT_NE(combo, nullptr);
    // The 27 entries have the indexes 0 to 26, so the checks below cover the first one and the end
    // of the list.
    EXPECT_EQ(combo->count(), 27);
    EXPECT_EQ(combo->itemText(0), "All MultiMedia Elements");
    EXPECT_EQ(combo->itemText(23), "WPG  WordPerfect Graphic");
    EXPECT_EQ(combo->itemText(24), "PNG   Portable Network Graphics");
    EXPECT_EQ(combo->itemText(25), "WEBP WebP Image");
    EXPECT_EQ(combo->itemText(26), "*.*       All Files");
    EXPECT_TRUE(window->Timer4.isActive());

    // The close is handled before the call returns, so the saved file can be read straight away.
    window->close();
    EXPECT_TRUE(program.SettingsSaved());
    const std::string ini = home.Read("VI95.INI");
    EXPECT_NE(ini.find("lp=" + pictures.string() + "\n"), std::string::npos);
    EXPECT_NE(ini.find("dV=500500500150\n"), std::string::npos);
    for (const char* key :
         {"Prefix=BATCH", "Suffix=BMP", "Start=0", "Increment=1", "Init=001001100"}) {
        EXPECT_NE(ini.find(key), std::string::npos) << key;
    }
    const auto init = ini.find("Init=");
    ASSERT_NE(init, std::string::npos);
    // The five characters of "Init=" are taken off the distance to the line's end. If the key
    // stood at 100 and the newline at 147, the value would have 147 - 100 - 5 = 42 characters.
    EXPECT_EQ(ini.find('\n', init) - init - 5, 42u);
}

TEST(Startup, AStartDirectoryThatCannotBeOpenedFallsBackToTheWindowsDirectory) {
    struct Case {
        const char* what;
        std::string lp;  // relative to the home, or absolute
        bool unreadable; // the folder exists with no permissions
    };
    const Case cases[] = {
        {"on a drive that is gone", "/no/such/drive/pictures", false},
        {"a file, not a folder", "notes.txt", false},
        {"a folder that cannot be read", "locked", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestDir home;
        home.Write("notes.txt", "text");
        const auto locked = home.MakeDir("locked");
        // An absolute path is used as it is, while the other two cases are placed in this case's
        // own home.
        const std::string lp = c.lp.starts_with('/') ? c.lp : (home.path() / c.lp).string();
        home.Write("VI95.INI", "[MAIN]\nlp=" + lp + "\n");
        // The folder gets no permissions in the third case alone. They are given back at the end
        // of the loop so that the temporary home can be removed.
        ASSERT_EQ(::chmod(locked.c_str(), c.unreadable ? 0 : 0755), 0);
        TestSession t(home);
        app::Program program(*t.session);
        {
            // Permission bits do not hold back a process that runs as root, so without this the
            // locked folder would open there. The scope covers the start alone.
            test::NoFileAccessOverride asAnyUser;
            ASSERT_EQ(program.StartProgram(), app::Program::Outcome::Running);
        }
        EXPECT_EQ(t.session->currentDir, Q(home.path() / "windows").toUtf8() + "/");
        // Silently: no "Permission denied" at start, and the browser lists the folder.
        EXPECT_TRUE(t.handles.prompter->shown.empty())
            << t.handles.prompter->shown[0].text.toStdString();
        const auto* dir1 = program.MainWindow()->findChild<QListWidget*>("Dir1");
        ASSERT_NE(dir1, nullptr);
        // The last folder of the path is enough here, because the home has a different name in
        // each run.
        EXPECT_TRUE(dir1->currentItem()->data(Qt::UserRole).toString().endsWith("/windows/"));
        program.MainWindow()->close();
        ::chmod(locked.c_str(), 0755);
    }
}

TEST(Startup, NoFolderToStartInIsALoadProblem) {
    test::TestDir home;
    const auto locked = home.MakeDir("locked");
    home.Write("VI95.INI", "[MAIN]\nlp=" + locked.string() + "\n");
    // The session comes before the chmod calls because its constructor creates the Windows folder
    // that is locked below.
    TestSession t(home);
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    // With the fallback folder locked as well, no folder is left to start in.
    ASSERT_EQ(::chmod((home.path() / "windows").c_str(), 0), 0);
    app::Program program(*t.session);
    {
        test::NoFileAccessOverride asAnyUser;
        EXPECT_EQ(program.StartProgram(), app::Program::Outcome::LoadProblem);
    }
    EXPECT_EQ(program.MainWindow(), nullptr);
    // The count is asserted before the first message is read, since indexing an empty list would
    // be invalid.
    ASSERT_EQ(t.handles.prompter->shown.size(), 1u);
    EXPECT_EQ(t.handles.prompter->shown[0].text,
              "I have a problem loading: Error 70\nCheck Help File for Solution.");
    EXPECT_EQ(t.handles.prompter->shown[0].title, "Kestrelvista 95");
    EXPECT_EQ(t.handles.prompter->shown[0].style, platform::kCritical);
    ::chmod(locked.c_str(), 0755);
    ::chmod((home.path() / "windows").c_str(), 0755);
}

TEST(Startup, LargeFontsAreRefusedBeforeAnyWindowOrSetting) {
    test::TestDir home;
    TestSession t(home);
    // 120 dots per inch give 1440 / 120 = 12 twips per pixel instead of the 15 that the start
    // accepts.
    t.handles.screen->dpiX = 120;
    t.handles.screen->dpiY = 120;
    app::Program program(*t.session);
    EXPECT_EQ(program.StartProgram(), app::Program::Outcome::LargeFonts);
    EXPECT_EQ(program.MainWindow(), nullptr);
    EXPECT_EQ(t.handles.sounds->beeps, 1);
    ASSERT_EQ(t.handles.prompter->shown.size(), 1u);
    EXPECT_EQ(t.handles.prompter->shown[0].text,
              "Kestrelvista 95 does not support Large Fonts.\nPlease reset your display to Small "
              "Fonts and\nrerun this application.");
    EXPECT_EQ(t.handles.prompter->shown[0].title, "Kestrelvista 95");
    EXPECT_EQ(t.handles.prompter->shown[0].style, platform::kExclamation);
    // The settings file is not created either, so a refused start leaves nothing behind in the
    // home.
    EXPECT_FALSE(std::filesystem::exists(home.path() / "VI95.INI"));
}

TEST(Startup, ASecondInstanceActivatesTheFirstAndEnds) {
    test::TestDir home;
    TestSession t(home);
    // Makes the scripted instance link answer that another program is already running.
    t.handles.instance->first = false;
    app::Program program(*t.session);
    EXPECT_EQ(program.StartProgram(), app::Program::Outcome::DuplicateInstance);
    EXPECT_EQ(program.MainWindow(), nullptr);
    EXPECT_EQ(t.handles.instance->activations, 1);
    // The outer list has one entry per hand-over. One empty entry means that the first instance
    // was called once, with no files.
    EXPECT_EQ(t.handles.instance->forwardedFiles, QList<QList<QByteArray>>{{}});
    EXPECT_TRUE(t.handles.prompter->shown.empty());
    EXPECT_FALSE(std::filesystem::exists(home.path() / "VI95.INI"));
}

TEST(Startup, ASecondInstanceHandsItsFileToTheFirst) {
    test::TestDir home;
    TestSession t(home);
    t.handles.instance->first = false;
    // The first name holds a byte that is not valid UTF-8. The names are passed on as bytes, so it
    // must arrive unchanged.
    const QList<QByteArray> files{"/pictures/caf\xE9.bmp", "/pictures/b.wav"};
    t.session->options.commandLineFiles = files;
    app::Program program(*t.session);
    EXPECT_EQ(program.StartProgram(), app::Program::Outcome::DuplicateInstance);
    EXPECT_EQ(t.handles.instance->forwardedFiles, QList<QList<QByteArray>>{files});
}

TEST(Startup, AFileHandedOverByALaterStartIsSelected) {
    test::TestDir home;
    // The content is not a real wave; being selected takes no more than the file's presence.
    const auto file = home.Write("windows/forwarded.wav", std::string(64, 'x'));
    TestSession t(home);
    app::Program program(*t.session);
    ASSERT_EQ(program.StartProgram(), app::Program::Outcome::Running);
    // The handler is set during the start. Calling an empty std::function would throw, so its
    // presence is asserted first.
    ASSERT_TRUE(t.handles.instance->onFilesForwarded);
    t.handles.instance->onFilesForwarded({QByteArray::fromStdString(file.string())});
    EXPECT_EQ(t.session->selection.SelectedCount, 1);
    EXPECT_EQ(t.session->selection.CurrentFile, Q(file));
    EXPECT_TRUE(program.MainWindow()->windowTitle().endsWith("forwarded.wav"))
        << program.MainWindow()->windowTitle().toStdString();
    program.MainWindow()->close();
}

// What the user or a later start asks while the window is on the screen but the start goes on
// (the player and the settings still to come) waits for the start's end.
shell::FM1* StartingMainWindow() {
    // Looks the window up by its object name among the top-level widgets, for use while
    // StartProgram is still running. The cast is unchecked, so no other kind of top-level widget
    // may carry the name FM1. The result is null if there is no such window.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("FM1")) {
            return static_cast<shell::FM1*>(widget);
        }
    }
    return nullptr;
}

TEST(Startup, ACloseDuringTheStartComesAfterTheSettingsAreReadAndKeepsThem) {
    test::TestDir home;
    const auto pictures = home.MakeDir("pictures");
    // The volumes differ from the defaults, so a save made before the settings were read would
    // show up as other digits in the file.
    home.Write("VI95.INI", "[MAIN]\nlp=" + pictures.string() + "\ndV=123456789012\n");
    TestSession t(home);
    app::Program program(*t.session);
    bool closedDuringStart = false;
    // Registered before the start so that it runs inside StartProgram, at the window's first
    // paint. Loading is noted there to prove that the close really came during the start.
    app::RunAfterFirstPaint(QStringLiteral("FM1"), [&] {
        closedDuringStart = t.session->app.Loading;
        StartingMainWindow()->close();
    });
    ASSERT_EQ(program.StartProgram(), app::Program::Outcome::Running);
    ASSERT_TRUE(closedDuringStart);
    // The close asked for during the start has been put off: when StartProgram returns, the window
    // is still there and nothing is saved. Handling the waiting events below carries it out.
    EXPECT_TRUE(program.MainWindow()->isVisible());
    EXPECT_FALSE(program.SettingsSaved());
    QApplication::processEvents();
    EXPECT_FALSE(program.MainWindow()->isVisible());
    EXPECT_TRUE(program.SettingsSaved());
    EXPECT_NE(home.Read("VI95.INI").find("dV=123456789012\n"), std::string::npos)
        << home.Read("VI95.INI");
}

TEST(Startup, FilesHandedOverDuringTheStartAreSelectedAtItsEnd) {
    test::TestDir home;
    const auto file = home.Write("windows/early.wav", std::string(64, 'x'));
    TestSession t(home);
    app::Program program(*t.session);
    bool handedDuringStart = false;
    // The files arrive while Loading is still set. Unlike the put-off close above, the selection
    // is expected as soon as StartProgram returns, without another round of events.
    app::RunAfterFirstPaint(QStringLiteral("FM1"), [&] {
        handedDuringStart = t.session->app.Loading;
        t.handles.instance->onFilesForwarded({QByteArray::fromStdString(file.string())});
    });
    ASSERT_EQ(program.StartProgram(), app::Program::Outcome::Running);
    ASSERT_TRUE(handedDuringStart);
    EXPECT_EQ(t.session->selection.CurrentFile, Q(file));
    program.MainWindow()->close();
}

TEST(Startup, WindowsKindOverrideChangesTheDefaults) {
    test::TestDir home;
    // The volumes are stored as groups of three digits. The second group, 200, is the one expected
    // as WaveVolume below.
    home.Write("VI95.INI", "[MAIN]\ndV=100200300100\n");
    TestSession t(home);
    // Changed after the session is built but before StartProgram, which is when the kind takes
    // effect.
    t.session->options.windowsKind = settings::WindowsKind::Win31;
    app::Program program(*t.session);
    ASSERT_EQ(program.StartProgram(), app::Program::Outcome::Running);
    EXPECT_EQ(t.session->app.WindowsKind, settings::WindowsKind::Win31);
    EXPECT_EQ(t.session->settings.TextEd, "notepad.exe");
    EXPECT_TRUE(t.session->settings.AudioCtl.isEmpty());
    EXPECT_EQ(t.session->settings.volumes.WaveVolume, 200);
    program.MainWindow()->close();
}

TEST(StartupRules, TwipsAndTheLargeFontsRule) {
    // An inch has 1440 twips, so 96 dots give 1440 / 96 = 15 and 120 dots give 12. A resolution of
    // zero cannot be divided by and yields the usual 15.
    EXPECT_EQ(app::TwipsPerPixel(96), 15);
    EXPECT_EQ(app::TwipsPerPixel(120), 12);
    EXPECT_EQ(app::TwipsPerPixel(0), 15);
    EXPECT_FALSE(app::RefusesLargeFonts(15, 15));
    EXPECT_TRUE(app::RefusesLargeFonts(12, 12));
    // One axis that differs is enough for a refusal.
    EXPECT_TRUE(app::RefusesLargeFonts(15, 12));
    EXPECT_EQ(app::StartWindowHeight(settings::WindowsKind::Win95, 8), 136);
    EXPECT_EQ(app::StartWindowHeight(settings::WindowsKind::Win31, 8), 150);
}

TEST(StartupRules, QuickTimeMessagesByResult) {
    using media::MovieEngineStatus;
    // A missing system gives two messages, the particular reason first and then the general one.
    const auto absent =
        app::QuickTimeInitializationMessages({MovieEngineStatus::SystemNotFound, 0});
    ASSERT_EQ(absent.size(), 2u);
    EXPECT_EQ(absent[0].title, "QuickTime for Windows Initialization");
    EXPECT_EQ(absent[0].text,
              "QuickTime for Windows not loaded.\nInitialization failed, system not found.");
    EXPECT_EQ(absent[1].text, "QuickTime for Windows not loaded\nor wrong version present.");
    EXPECT_EQ(app::QuickTimeInitializationMessages({MovieEngineStatus::CorruptLibrary, 0})[0].text,
              "QuickTime for Windows not loaded.\nCorrupt DLL found at initialization.");
    EXPECT_EQ(app::QuickTimeInitializationMessages({MovieEngineStatus::NoMovieSupport, 0})[0].text,
              "QuickTime for Windows not loaded.\n");
    // A status of Ok is not enough to stay silent, as the version counts too: 131072 is accepted,
    // while 999 still gives one message.
    EXPECT_TRUE(app::QuickTimeInitializationMessages({MovieEngineStatus::Ok, 131072}).empty());
    EXPECT_EQ(app::QuickTimeInitializationMessages({MovieEngineStatus::Ok, 999}).size(), 1u);
}

TEST(Startup, AnUnreadableSettingsFileIsAnnouncedOnceAndNotReplaced) {
    test::TestDir home;
    // A directory in the file's place cannot be read, whoever runs the test.
    home.MakeDir("VI95.INI");
    // The file inside the folder serves as a witness: reading it back at the end shows that
    // nothing was put in the folder's place.
    home.Write("VI95.INI/inside", "keep");
    TestSession t(home);
    app::Program program(*t.session);
    ASSERT_EQ(program.StartProgram(), app::Program::Outcome::Running);
    ASSERT_EQ(t.handles.prompter->shown.size(), 1u);
    EXPECT_EQ(t.handles.prompter->shown[0].text,
              "The settings file " + Q(home.path()) +
                  "/VI95.INI could not be read: Is a directory.\nThe program starts with its "
                  "default settings and will not replace the file.");
    EXPECT_EQ(t.handles.prompter->shown[0].title, "Kestrelvista 95");
    EXPECT_EQ(t.handles.prompter->shown[0].style, platform::kExclamation);
    // Without readable settings there is no lp to follow, so the start ends up in the Windows
    // folder.
    EXPECT_EQ(t.session->currentDir, t.session->app.WindowsDir + "/");
    program.MainWindow()->close();
    // Not saved, and not said twice.
    EXPECT_FALSE(program.SettingsSaved());
    EXPECT_EQ(t.handles.prompter->shown.size(), 1u);
    EXPECT_EQ(home.Read("VI95.INI/inside"), "keep");
}

TEST(Startup, AFailedSaveAtExitIsToldAndLeavesTheOldFileWhole) {
    test::TestDir home;
    // The text is kept so that the file can be compared byte for byte after the failed save.
    const std::string before = "[MAIN]\nlp=" + home.path().string() + "\n";
    home.Write("VI95.INI", before);
    TestSession t(home);
    app::Program program(*t.session);
    ASSERT_EQ(program.StartProgram(), app::Program::Outcome::Running);
    ASSERT_TRUE(t.handles.prompter->shown.empty());
    // A file size limit makes the write fail, as a full disk would.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error instead, the "File too large" of the message.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    // Just the soft limit is lowered, so it can be raised again without privileges. It holds for
    // the whole process and is therefore kept around the close alone.
    tiny.rlim_cur = 32;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    program.MainWindow()->close();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(program.SettingsSaved());
    ASSERT_EQ(t.handles.prompter->shown.size(), 1u);
    EXPECT_EQ(t.handles.prompter->shown[0].text,
              "The settings could not be saved to " + Q(home.path()) +
                  "/VI95.INI: File too large.\nThe file was left as it was.");
    EXPECT_EQ(t.handles.prompter->shown[0].style, platform::kExclamation);
    // The new settings did not fit in 32 bytes and the old text is still complete, so the save
    // cannot have begun by overwriting the file in place.
    EXPECT_EQ(home.Read("VI95.INI"), before);
}

TEST(Startup, AStartFolderNamedWithLineBreaksIsNotWrittenIntoTheSettings) {
    test::TestDir home;
    const auto pictures = home.MakeDir("pictures");
    // Written out as it stands, this name would end the lp line and go on as a [LAUNCHER] section
    // with a Prog1 entry.
    const auto injecting = home.MakeDir("inj\n[LAUNCHER]\nProg1=...");
    home.Write("VI95.INI", "[MAIN]\nlp=" + pictures.string() + "\n");
    TestSession t(home);
    app::Program program(*t.session);
    ASSERT_EQ(program.StartProgram(), app::Program::Outcome::Running);
    ASSERT_TRUE(
        program.MainWindow()->ChangeDirectory(QByteArray::fromStdString(injecting.string())));
    program.MainWindow()->close();
    // SettingsSaved is false although a file was written, because one value was held back. The
    // Init key checked at the end shows that the other settings did reach the file.
    EXPECT_FALSE(program.SettingsSaved());
    ASSERT_EQ(t.handles.prompter->shown.size(), 1u);
    EXPECT_EQ(t.handles.prompter->shown[0].text,
              "The settings were saved to " + Q(home.path()) +
                  "/VI95.INI, but [MAIN] lp kept the earlier value: the new value holds a line "
                  "break, which a settings file cannot hold.");
    const std::string ini = home.Read("VI95.INI");
    EXPECT_NE(ini.find("\nlp=" + pictures.string() + "\n"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("[LAUNCHER]"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Prog1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\nInit="), std::string::npos) << ini;
}

TEST(Startup, TemporaryFilesOfAKilledSaveAreRemoved) {
    test::TestDir home;
    // The first two names have the form of a save's temporary file: a dot, the settings file's
    // name, another dot and six letters or digits. The third ends in a longer part with a hyphen,
    // so it counts as the user's own file and must stay.
    home.Write(".VI95.INI.k1ll3d", "[MAIN]\nlp=/half");
    home.Write(".WINFILE.INI.Xy12Zw", "[Settings]");
    home.Write(".VI95.INI.user-file", "kept");
    TestSession t(home);
    app::Program program(*t.session);
    ASSERT_EQ(program.StartProgram(), app::Program::Outcome::Running);
    EXPECT_FALSE(std::filesystem::exists(home.path() / ".VI95.INI.k1ll3d"));
    EXPECT_FALSE(std::filesystem::exists(home.path() / ".WINFILE.INI.Xy12Zw"));
    EXPECT_TRUE(std::filesystem::exists(home.path() / ".VI95.INI.user-file"));
    program.MainWindow()->close();
}

TEST(StartupRules, SettingsSaveMessagesAndErrorLines) {
    settings::SaveReport written;
    // A report with neither a failure nor a refused key yields no message and no error lines.
    written.file = "/h/VI95.INI";
    EXPECT_TRUE(app::SettingsSaveMessage(written).isEmpty());
    EXPECT_TRUE(app::SettingsSaveErrorLines(written).isEmpty());

    settings::SaveReport unreadable = written;
    unreadable.failure = "Permission denied";
    // This flag adds the second sentence to the message box text; the error line below names the
    // failure alone.
    unreadable.unreadable = true;
    EXPECT_EQ(app::SettingsSaveMessage(unreadable),
              "The settings could not be saved to /h/VI95.INI: Permission denied.\nIt could not "
              "be read, so it was not replaced.");
    EXPECT_EQ(app::SettingsSaveErrorLines(unreadable),
              QStringList{"cannot save the settings to /h/VI95.INI: Permission denied"});

    settings::SaveReport refused = written;
    // Two refused keys give two error lines, one for each, while the message box names both in a
    // single sentence, joined by a comma.
    refused.refused = QStringList{"[MAIN] lp", "[BATCH] Prefix"};
    EXPECT_EQ(app::SettingsSaveErrorLines(refused),
              (QStringList{"/h/VI95.INI: [MAIN] lp kept the earlier value: the new value holds a "
                           "line break",
                           "/h/VI95.INI: [BATCH] Prefix kept the earlier value: the new value "
                           "holds a line break"}));
    EXPECT_TRUE(app::SettingsSaveMessage(refused).contains("[MAIN] lp, [BATCH] Prefix kept"));
    EXPECT_EQ(app::SettingsUnreadableMessage("/x/VI95.INI", "Permission denied"),
              "The settings file /x/VI95.INI could not be read: Permission denied.\nThe program "
              "starts with its default settings and will not replace the file.");
}
