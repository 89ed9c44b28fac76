/*
 * Checks how preferences travel between INI files and the settings store. Each test writes its
 * files into a temporary directory, loads a store from it with LoadMainSettings and then
 * LoadSettings, changes fields in memory and saves or restores. Results are read from the store's
 * fields or from the file on disk, so a value that changed only in memory is told apart from one
 * that was written. The launcher's digit string is first tested on its own.
 */
#include "platform/profile/ProfileFile.h"
#include "settings/LauncherDigits.h"
#include "settings/Store.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

using namespace kv::settings;

namespace {

// Answers no for both kinds of device, so the loaded settings do not depend on the sound hardware
// of the machine running the tests.
struct NoDevices : MediaDeviceProbe {
    bool CanPlayWave() const override { return false; }
    bool CanPlayMidi() const override { return false; }
};

QString Q(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// Parses the file from disk again at each call, so it shows what a save really wrote and not what
// the store remembers.
kv::profile::ProfileFile Written(const kv::test::TestDir& home) {
    return kv::profile::ProfileFile::Load(home.path() / "VI95.INI");
}

} // namespace

// Positions count from 1, so the second character of the string is digits[2]. Position 0 and those
// past the end read as 0 instead of failing.
TEST(LauncherDigits, AMissingDigitReadsZeroAndPosition24IsNeverRead) {
    const LauncherDigits digits = ParseLauncherInit("010000000000000000000001");
    EXPECT_EQ(digits[2], 1);
    EXPECT_EQ(digits[1], 0);
    EXPECT_EQ(digits[24], 0); // stored, never read
    EXPECT_EQ(digits[25], 0); // not in a 24-digit string
    EXPECT_EQ(digits[26], 0);
    EXPECT_EQ(LauncherDigitAt("0000000000000000000000000001", 28), 1);
    EXPECT_EQ(LauncherDigitAt("01", 0), 0);
}

// Index 0 has no character of its own: the string starts with digits[1]. The 1 stored at 24 comes
// out as 0, and all-zero digits still give the full length.
TEST(LauncherDigits, EveryPositionIsWrittenWith24AsZero) {
    LauncherDigits digits{};
    digits[1] = 1;
    digits[23] = 1;
    digits[24] = 1;
    digits[26] = 1;
    EXPECT_EQ(BuildLauncherInit(digits), "10000000000000000000001001");
    EXPECT_EQ(BuildLauncherInit({}).size(), kLauncherPositions);
}

TEST(PreferencesStore, TheProgramsOfTheAddedTypesAndTheOwnKeysAreRead) {
    kv::test::TestDir home;
    // The bytes C2 A5 are the UTF-8 form of the separator between a program's name and its path.
    // Prog24 is given on purpose, to show that it is ignored, while the absent Prog26 reads as 0.
    home.Write("VI95.INI", "[LAUNCHER]\nInit=0000000000000000000000001\nProg25=view\xC2\xA5/bin/v\n"
                           "Prog24=never\xC2\xA5/bin/n\n"
                           "[MAIN]\nConfirmCopy=0\nMoveToTrash=1\nDoubleClick=1\n");
    Store store(Q(home.path()));
    store.LoadMainSettings("/");
    store.LoadSettings(WindowsKind::Win95, NoDevices{});
    EXPECT_EQ(store.launcherPrograms[25], QString("view") + kProgramSeparator + "/bin/v");
    EXPECT_TRUE(store.launcherPrograms[24].isEmpty());
    EXPECT_EQ(store.launcherPrograms[26], "0");
    EXPECT_EQ(LauncherDigitAt(store.launcherInit, 25), 1);
    EXPECT_EQ(store.ConfirmCopy, 0);
    EXPECT_EQ(store.MoveToTrash, 1);
    EXPECT_EQ(store.DoubleClick, 1);

    // A directory that does not exist yields the defaults, which are the opposite of the three
    // values in the file above, so those were really read.
    Store defaults(Q(home.path() / "nothing"));
    defaults.LoadMainSettings("/");
    defaults.LoadSettings(WindowsKind::Win95, NoDevices{});
    EXPECT_EQ(defaults.ConfirmCopy, 1);
    EXPECT_EQ(defaults.MoveToTrash, 0);
    EXPECT_EQ(defaults.DoubleClick, 0);
}

// Saving replaces the contents of PROGRAM and LAUNCHER with what the store holds, so User2, User3
// and Prog1 vanish, while the comment, lp and BATCH survive. Entries of one character, such as 0
// or z, get no Prog key. MoveToTrash is written although the file lacked it.
TEST(PreferencesStore, SaveRebuildsProgramAndLauncherAndKeepsTheRest) {
    kv::test::TestDir home;
    home.Write("VI95.INI",
               "; kept comment\n[MAIN]\nlp=/tmp\n[PROGRAM]\nUser1=a\xC2\xA5/a\n"
               "User2=b\xC2\xA5/b\nUser3=c\xC2\xA5/c\n[LAUNCHER]\nInit=1\nProg1=x\xC2\xA5/x\n"
               "Prog7=y\xC2\xA5/y\n[BATCH]\nPrefix=KEEP\n");
    Store store(Q(home.path()));
    store.LoadMainSettings("/");
    store.LoadSettings(WindowsKind::Win95, NoDevices{});
    store.programs = {{"Only", "/only"}};
    store.launcherPrograms.fill("0");
    store.launcherPrograms[7] = "y" + QString(kProgramSeparator) + "/y";
    store.launcherPrograms[25] = "p" + QString(kProgramSeparator) + "/p";
    store.launcherPrograms[3] = "z"; // one character: none
    store.launcherInit = "00000010000000000000000000";
    store.TextEd = "/usr/bin/ed";
    store.ConfirmCopy = 0;
    const SaveReport report = store.SavePreferences();
    EXPECT_TRUE(report.Complete()) << report.failure.toStdString();

    const auto written = Written(home);
    EXPECT_EQ(written.Keys("PROGRAM"), std::vector<std::string>{"User1"});
    EXPECT_EQ(*written.Value("PROGRAM", "User1"), "Only\xC2\xA5/only");
    EXPECT_EQ(written.Keys("LAUNCHER"), (std::vector<std::string>{"Init", "Prog7", "Prog25"}));
    EXPECT_EQ(*written.Value("LAUNCHER", "Init"), "00000010000000000000000000");
    EXPECT_EQ(*written.Value("MAIN", "TextEd"), "/usr/bin/ed");
    EXPECT_EQ(*written.Value("MAIN", "ConfirmCopy"), "0");
    EXPECT_EQ(*written.Value("MAIN", "MoveToTrash"), "0");
    EXPECT_EQ(*written.Value("MAIN", "lp"), "/tmp");
    EXPECT_EQ(*written.Value("BATCH", "Prefix"), "KEEP");
    EXPECT_EQ(home.Read("VI95.INI").rfind("; kept comment\n", 0), 0u);
    // Init waits for the exit.
    EXPECT_FALSE(written.Value("MAIN", "Init").has_value());

    // An empty list removes the section itself, not just its keys.
    store.programs.clear();
    EXPECT_TRUE(store.SavePreferences().Complete());
    EXPECT_FALSE(Written(home).HasSection("PROGRAM"));
}

// The store remembers the failed read: by the time of the save a readable file has taken the
// directory's place, yet the save still reports the old error and leaves that file untouched.
TEST(PreferencesStore, AnUnreadableFileIsNotReplacedByThePreferences) {
    kv::test::TestDir home;
    // A directory in the file's place cannot be read, whoever runs the test.
    home.MakeDir("VI95.INI");
    home.Write("VI95.INI/inside", "keep");
    Store store(Q(home.path()));
    store.LoadMainSettings("/");
    store.LoadSettings(WindowsKind::Win95, NoDevices{});
    std::filesystem::remove_all(home.path() / "VI95.INI");
    home.Write("VI95.INI", "[MAIN]\nTextEd=/mine\n");
    store.TextEd = "/other";
    const SaveReport report = store.SavePreferences();
    EXPECT_EQ(report.failure, "Is a directory");
    EXPECT_TRUE(report.unreadable);
    EXPECT_EQ(home.Read("VI95.INI"), "[MAIN]\nTextEd=/mine\n");
}

TEST(PreferencesStore, RestoreGivesTheValuesReadAtStartNotTheDefaults) {
    kv::test::TestDir home;
    // Tips off, image view full screen, image seconds 9 at start.
    home.Write("VI95.INI", "[MAIN]\nInit=011011002000000901010101000000000000000120\n"
                           "dV=100200300040\nTextEd=/usr/bin/mine\nConfirmCopy=0\n"
                           "[PROGRAM]\nUser1=One\xC2\xA5/one\n[LAUNCHER]\nInit=001\n"
                           "Prog3=k\xC2\xA5/k\n");
    home.Write("WINFILE.INI", "[Settings]\nConfirmDelete=0\n");
    Store store(Q(home.path()));
    store.LoadMainSettings("/");
    store.LoadSettings(WindowsKind::Win31, NoDevices{});
    const InitOptions atStart = store.init;
    // Makes sure the file's values were loaded; otherwise the test might only compare defaults
    // with defaults.
    ASSERT_EQ(atStart.hoverTips, 0);
    ASSERT_EQ(atStart.imageView, 2);

    store.init.hoverTips = 1;
    store.init.imageView = 0;
    store.init.imageSeconds = 30;
    store.init.flagA = 0;
    store.init.windowTop = 321;
    store.init.ditherMethod = 2;
    store.volumes.VideoVolume = 999;
    store.TextEd = "/changed";
    store.programs.clear();
    store.launcherPrograms[3] = "0";
    store.launcherInit = kDefaultLauncherInit;
    store.windowsIni.ConfirmDelete = 1;
    store.ConfirmCopy = 1;
    store.DoubleClick = 1;
    // Taken after the changes in memory and compared at the end, to show that restoring writes
    // nothing to disk.
    const std::string before = home.Read("VI95.INI");

    store.RestorePreferencesReadAtStart();
    // Compares the whole structure, so an option that is not restored fails unless it is one of
    // the two exceptions set here. The volume returns to 100, the first three digits of dV.
    InitOptions expected = atStart;
    expected.windowTop = 321;  // the window's place stays
    expected.ditherMethod = 2; // the colour menus are not the dialog's
    EXPECT_EQ(store.init, expected);
    EXPECT_EQ(store.volumes.VideoVolume, 100);
    EXPECT_EQ(store.TextEd, "/usr/bin/mine");
    ASSERT_EQ(store.programs.size(), 1u);
    EXPECT_EQ(store.programs[0].path, "/one");
    EXPECT_EQ(store.launcherPrograms[3], QString("k") + kProgramSeparator + "/k");
    EXPECT_EQ(store.launcherInit, kDefaultLauncherInit); // "001" is shorter than the default
    EXPECT_EQ(store.windowsIni.ConfirmDelete, 0);
    EXPECT_EQ(store.ConfirmCopy, 0);
    EXPECT_EQ(store.DoubleClick, 0);
    EXPECT_EQ(home.Read("VI95.INI"), before);
}
