/*
 * Exercises the settings code from its string codecs up to whole INI files on disk. The first
 * cases call the parsers and builders for the Init and volume strings directly; the later ones
 * write INI files into a fresh temporary folder and point a Store at it. LoadMainSettings fills
 * lp, the Init options and the window position, while LoadSettings adds the external programs and
 * the Windows values. Round trips save through one Store and read back through a second one, so
 * the check rests on the file and not on values left in memory.
 */
#include "settings/InitOptions.h"
#include "settings/Store.h"
#include "settings/VolumeString.h"
#include "settings/WindowsKind.h"
#include "support/TestDir.h"

#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace kv::settings;

namespace {

// A probe whose two answers are set by the test. Both start as true; a case that must tell the
// probe's answer from SYSTEM.INI's sets them apart.
struct FixedDevices : MediaDeviceProbe {
    bool wave = true;
    bool midi = true;
    bool CanPlayWave() const override { return wave; }
    bool CanPlayMidi() const override { return midi; }
};

QString Q(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

} // namespace

TEST(InitString, DefaultParsesToTheDocumentedValuesAndRoundTrips) {
    // Starts at the opposite of the expected answer, so the check also proves that the parser
    // writes the flag when it succeeds.
    bool usedDefault = true;
    const InitOptions options = ParseInitString(kDefaultInitString, &usedDefault);
    EXPECT_FALSE(usedDefault);
    EXPECT_EQ(options.flagA, 1);
    EXPECT_EQ(options.programSounds, 1);
    EXPECT_EQ(options.imageSeconds, 4);
    EXPECT_EQ(options.wavePlays, 1);
    EXPECT_EQ(options.hoverTips, 1);
    EXPECT_EQ(options.continuousAutoPlay, 0);
    // Position 2 is written as 0 whatever was read.
    const QString built = BuildInitString(options, {});
    // Read by position: imageSeconds is the "04" at indexes 14 and 15, wavePlays the "01" at 22
    // and 23, and hoverTips the 1 at index 37. The ten zeros from index 27 are the window
    // position, which the empty second argument leaves at 0.
    EXPECT_EQ(built, "101011000000000401010101000000000000010000");
    EXPECT_EQ(built.size(), 42);
    EXPECT_EQ(ParseInitString(built), options);
}

TEST(InitString, FieldsAtTheirPositions) {
    // The pieces follow the fields: seven digits from index 0, four views from 7, three digits
    // from 11, five two-digit numbers from 14, three one-digit choices from 24, two five-digit
    // window coordinates from 27 and five single digits from 37. Changing the width of one piece
    // moves all the fields after it.
    const QString text =
        QStringLiteral("1011011") + "1121" + "011" + "1203040506" + "321" + "0012304567" + "10221";
    ASSERT_EQ(text.size(), 42);
    bool usedDefault = true;
    const InitOptions o = ParseInitString(text, &usedDefault);
    ASSERT_FALSE(usedDefault);
    EXPECT_EQ(o.flagB, 1);
    EXPECT_EQ(o.flagC, 1);
    EXPECT_EQ(o.flagD, 0);
    EXPECT_EQ(o.animationView, 1);
    EXPECT_EQ(o.imageView, 1);
    EXPECT_EQ(o.videoView, 2);
    EXPECT_EQ(o.soundView, 1);
    // The ten digits 1203040506 are read in pairs as 12, 03, 04, 05 and 06, which puts
    // imageSeconds first, videoPlays second and wavePlays last.
    EXPECT_EQ(o.imageSeconds, 12);
    EXPECT_EQ(o.videoPlays, 3);
    EXPECT_EQ(o.wavePlays, 6);
    EXPECT_EQ(o.ditherMethod, 3);
    EXPECT_EQ(o.colourReduction, 2);
    EXPECT_EQ(o.colourIncrease, 1);
    // Each coordinate takes five digits with leading zeros, top before left: 00123 and then 04567.
    EXPECT_EQ(o.windowTop, 123);
    EXPECT_EQ(o.windowLeft, 4567);
    EXPECT_EQ(o.hoverTips, 1);
    EXPECT_EQ(o.fullScreenStillSize, 0);
    EXPECT_EQ(o.fullScreenVideoSize, 2);
    EXPECT_EQ(o.fullScreenBackground, 2);
    EXPECT_EQ(o.continuousAutoPlay, 1);
    // The position has to be passed in again because BuildInitString takes it from its second
    // argument and not from the options. The comparison starts at index 2, past the second
    // character, which is written as 0 in any case.
    EXPECT_EQ(BuildInitString(o, {true, o.windowTop, o.windowLeft}).mid(2), text.mid(2));
}

// Each string differs from the default in one way, and one bad character is enough to reject the
// whole string and report the fallback.
TEST(InitString, BadStringsFallBackToTheWholeDefault) {
    const InitOptions defaults = ParseInitString(kDefaultInitString);
    QString outOfRangeDither = kDefaultInitString;
    // Index 24 is ditherMethod. A 9 is a digit, so this case fails on the field's range and not on
    // its form.
    outOfRangeDither[24] = '9';
    QString letter = kDefaultInitString;
    // Index 30 lies inside windowTop, which covers indexes 27 to 31.
    letter[30] = 'x';
    QString blankInField = kDefaultInitString;
    // Index 15 is the second digit of imageSeconds, so the field becomes "0 ". Qt's own number
    // conversion skips such a blank and would read 0, so the parser has to look at the characters
    // themselves.
    blankInField[15] = ' ';
    QString badFlag = kDefaultInitString;
    badFlag[0] = '2';
    // The first entry is one character short of 42, and the last is what a missing key would give.
    for (const QString& text : {kDefaultInitString.left(41), outOfRangeDither, letter, blankInField,
                                badFlag, QString()}) {
        bool usedDefault = false;
        EXPECT_EQ(ParseInitString(text, &usedDefault), defaults) << text.toStdString();
        EXPECT_TRUE(usedDefault) << text.toStdString();
    }
}

TEST(InitString, WindowPositionIsStoredOnlyForANormalWindow) {
    const InitOptions o = ParseInitString(kDefaultInitString);
    // The first member of the second argument says whether the window is in its normal state. When
    // it is false, 300 and 200 are dropped and zeros are written.
    EXPECT_EQ(BuildInitString(o, {false, 300, 200}).mid(27, 10), "0000000000");
    // The field has no room for a sign, so -40 becomes 00000, while 25 is still written as 00025.
    EXPECT_EQ(BuildInitString(o, {true, -40, 25}).mid(27, 10), "0000000025");
    EXPECT_EQ(BuildInitString(o, {true, 768, 1024}).mid(27, 10), "0076801024");
}

TEST(VolumeString, ParsesBuildsAndClampsToThreeDigits) {
    Volumes v;
    ASSERT_TRUE(ApplyVolumeString("100200300256", &v));
    // The twelve digits are four groups of three, in the order of the struct's members.
    EXPECT_EQ(v, (Volumes{100, 200, 300, 256}));
    EXPECT_EQ(BuildVolumeString(v), "100200300256");
    // 1000 would need a fourth digit and push the later groups out of place, so it is written as
    // 999. The 5 is padded to 005 for the same reason.
    EXPECT_EQ(BuildVolumeString({1000, 0, 5, 150}), "999000005150");
    Volumes untouched;
    // Eleven digits do not make four groups, and the next string has a letter at index 3. Both are
    // refused before anything reaches the target, which still equals a fresh Volumes.
    EXPECT_FALSE(ApplyVolumeString("50050050015", &untouched));
    EXPECT_FALSE(ApplyVolumeString("500x00500150", &untouched));
    EXPECT_EQ(untouched, Volumes{});
}

TEST(WindowsKindRule, VersionAndSystem32UserExe) {
    kv::test::TestDir dir;
    const QString windows = Q(dir.path());
    const auto exists = [](const QString& path) { return QFile::exists(path); };
    // The low byte is the major version and the high byte the minor one: 0x5F03 is 3 and 95,
    // 0x0004 is 4 and 0, and 0x0A03 below is 3 and 10.
    EXPECT_EQ(WindowsKindFromVersion(0x5F03, windows, exists), WindowsKind::Win95);
    EXPECT_EQ(WindowsKindFromVersion(0x0004, windows, exists), WindowsKind::Win95);
    EXPECT_EQ(WindowsKindFromVersion(0x0A03, windows, exists), WindowsKind::Win31);
    // Version 3.10 alone does not settle the kind. With this file present the same number, 0x0A03,
    // changes from Win31 to WinNT.
    dir.Write("SYSTEM32/USER.EXE", "MZ");
    EXPECT_EQ(WindowsKindFromVersion(0x0A03, windows, exists), WindowsKind::WinNT);
    EXPECT_EQ(ParseWindowsKind("WinNT"), WindowsKind::WinNT);
    // The accepted names here differ in letter case, "WinNT" above and "win31" here, while a name
    // outside the known kinds gives no value at all.
    EXPECT_EQ(ParseWindowsKind("win31"), WindowsKind::Win31);
    EXPECT_FALSE(ParseWindowsKind("win98").has_value());
}

TEST(SettingsStore, MissingFileGivesEveryDefault) {
    kv::test::TestDir dir;
    Store store(Q(dir.path()));
    FixedDevices devices;
    // The argument is the folder that lp falls back to when the file holds no usable one.
    store.LoadMainSettings("/home/user");
    store.LoadSettings(WindowsKind::Win95, devices);
    EXPECT_EQ(store.lp, "/home/user");
    EXPECT_EQ(store.InitAtStart, kDefaultInitString);
    EXPECT_EQ(store.TextEd, "wordpad.exe");
    EXPECT_EQ(store.AudioCtl, "Sndvol32.exe");
    EXPECT_TRUE(store.programs.empty());
    EXPECT_EQ(store.batch.Prefix, "BATCH");
    EXPECT_EQ(store.batch.Suffix, "BMP");
    EXPECT_EQ(store.batch.Start, "0");
    EXPECT_EQ(store.batch.Increment, "1");
    EXPECT_EQ(store.batch.Init, "001001100");
    EXPECT_EQ(store.windowsIni.ConfirmReplace, 1);
    // Sounds count as off here, so the program's own sounds are cleared.
    EXPECT_FALSE(store.windowsIni.soundsOn);
    EXPECT_EQ(store.init.programSounds, 0);
    // With no SYSTEM.INI in the folder, both answers come from the probe.
    EXPECT_TRUE(store.windowsIni.WaveAudioInstalled());
    EXPECT_TRUE(store.windowsIni.SequencerInstalled());
}

TEST(SettingsStore, ShortCodedValuesAreIgnoredButShortProgramPathsAreKept) {
    kv::test::TestDir dir;
    // lp is not an absolute path and Init is short of 42 characters, so both are dropped. The
    // three program values are free text, and there even a single letter counts.
    dir.Write("VI95.INI", "[MAIN]\nlp=relative/dir\nTextEd=/bin/vi\nAudioCtl=pavu\n"
                          "OnLineBsr=x\nInit=11101100000000040101010100000000000001000\n");
    Store store(Q(dir.path()));
    FixedDevices devices;
    store.LoadMainSettings("/home/user");
    store.LoadSettings(WindowsKind::Win95, devices);
    EXPECT_EQ(store.lp, "/home/user");
    EXPECT_EQ(store.InitAtStart, kDefaultInitString);
    // Programs chosen by the user, shorter than the defaults they replace.
    EXPECT_EQ(store.TextEd, "/bin/vi");
    EXPECT_EQ(store.AudioCtl, "pavu");
    EXPECT_EQ(store.OnLineBsr, "x");

    // An emptied program key gives the default back.
    dir.Write("VI95.INI", "[MAIN]\nTextEd=\nAudioCtl=\n");
    Store emptied(Q(dir.path()));
    emptied.LoadSettings(WindowsKind::Win95, devices);
    EXPECT_EQ(emptied.TextEd, "wordpad.exe");
    EXPECT_EQ(emptied.AudioCtl, "Sndvol32.exe");

    // On Windows 3.1 the audio control has no default, so any stored value is taken.
    dir.Write("VI95.INI", "[MAIN]\nTextEd=/usr/bin/gedit\nAudioCtl=pavu\n");
    Store older(Q(dir.path()));
    older.LoadSettings(WindowsKind::Win31, devices);
    EXPECT_EQ(older.TextEd, "/usr/bin/gedit");
    EXPECT_EQ(older.AudioCtl, "pavu");
}

TEST(SettingsStore, UserProgramsAreCountedByTheirKeys) {
    kv::test::TestDir dir;
    std::string text = "[PROGRAM]\n";
    for (int n = 1; n <= 12; ++n) {
        text += "User" + std::to_string(n) + "=Tool " + std::to_string(n) + "\xC2\xA5/usr/bin/t" +
                std::to_string(n) + "\n";
    }
    dir.Write("VI95.INI", text);
    Store store(Q(dir.path()));
    FixedDevices devices;
    store.LoadSettings(WindowsKind::Win95, devices);
    // Twelve entries take the key numbers past one digit, and the list must go on through User10
    // to User12.
    ASSERT_EQ(store.programs.size(), 12u);
    EXPECT_EQ(store.programs[0].caption, "Tool 1");
    // The entries stand in the order of their numbers. Sorted as text, User10 would come before
    // User2 and the last place would hold User9.
    EXPECT_EQ(store.programs[11].path, "/usr/bin/t12");

    dir.Write("VI95.INI", "[PROGRAM]\nUser1=a\xC2\xA5/a\nUser2=b\xC2\xA5/b\nUser3=c\xC2\xA5/c\n"
                          "User4=d\xC2\xA5/d\n");
    // The same Store loads again, so this shows that the list is replaced: four entries, not
    // sixteen and not the old twelve with four changed.
    store.LoadSettings(WindowsKind::Win95, devices);
    ASSERT_EQ(store.programs.size(), 4u);
    EXPECT_EQ(store.programs[3].caption, "d");
    // Without the yen sign between caption and path, the whole value becomes the caption.
    EXPECT_EQ(SplitProgramValue("no separator").caption, "no separator");
}

TEST(SettingsStore, VolumesAreReadAndWrittenOnEveryKind) {
    kv::test::TestDir dir;
    FixedDevices devices;
    for (const WindowsKind kind : {WindowsKind::Win95, WindowsKind::Win31, WindowsKind::WinNT}) {
        // Written anew in each round, because the save below changes dV and would otherwise feed
        // the next kind.
        dir.Write("VI95.INI", "[MAIN]\ndV=100200300100\n");
        Store store(Q(dir.path()));
        store.LoadMainSettings("/home/user");
        store.LoadSettings(kind, devices);
        EXPECT_EQ(store.volumes, (Volumes{100, 200, 300, 100}));
        // WaveVolume is the second group, so only 200 turns into 750 in the saved string.
        store.volumes.WaveVolume = 750;
        ASSERT_TRUE(store.SaveSettings("/data", {}).Complete());
        EXPECT_EQ(store.ReadIniText("MAIN", "dV", ""), "100750300100");
    }
    dir.Write("VI95.INI", "[MAIN]\ndV=12x\n");
    Store bad(Q(dir.path()));
    bad.LoadSettings(WindowsKind::Win95, devices);
    EXPECT_EQ(bad.volumes, Volumes{});
}

TEST(SettingsStore, SaveWritesTheMainAndBatchKeysInOneBase) {
    kv::test::TestDir dir;
    // Start and Increment are kept as text: as a decimal number 012 would lose its zero and 0A
    // could not be read. The blanks round PIC are there to be trimmed.
    dir.Write("VI95.INI", "[BATCH]\nPrefix=  PIC  \nStart=012\nIncrement=0A\nInit=1111\n");
    FixedDevices devices;
    Store store(Q(dir.path()));
    store.LoadMainSettings("/home/user");
    store.LoadSettings(WindowsKind::Win95, devices);
    EXPECT_EQ(store.batch.Prefix, "PIC");
    EXPECT_EQ(store.batch.Start, "012");
    EXPECT_EQ(store.batch.Increment, "0A");
    // A short batch Init is laid over the default from the left: 1111 replaces the first four
    // characters of 001001100 and the remaining 01100 stays.
    EXPECT_EQ(store.batch.Init, "111101100");
    ASSERT_TRUE(store.SaveSettings("/data/pictures", {true, 10, 20}).Complete());

    Store again(Q(dir.path()));
    again.LoadMainSettings("/home/user");
    again.LoadSettings(WindowsKind::Win95, devices);
    EXPECT_EQ(again.lp, "/data/pictures");
    EXPECT_EQ(again.init.windowTop, 10);
    EXPECT_EQ(again.init.windowLeft, 20);
    EXPECT_EQ(again.batch.Start, "012");
    EXPECT_EQ(again.batch.Increment, "0A");
    // The save writes the completed nine characters, not the four that were read.
    EXPECT_EQ(again.ReadIniText("BATCH", "Init", ""), "111101100");
}

TEST(SettingsStore, WindowsIniValues) {
    kv::test::TestDir dir;
    dir.Write("SYSTEM.INI", "[mci]\nWaveAudio=mciwave.drv\nSequencer=seq\n");
    // A sound entry holds a path and a description divided by a comma, and only the path is kept.
    // The two-letter MSINFO value is not taken as a path.
    dir.Write("WIN.INI", "[windows]\nBeep=yes\n[sounds]\nSystemHand=/snd/stop.wav,Critical Stop\n"
                         "[Microsoft System Info]\nMSINFO=ab\n[Extensions]\ntxt=editor ^.txt\n"
                         "bmp=paint ^.bmp\n");
    dir.Write("WINFILE.INI", "[Settings]\nConfirmDelete=0\n");
    FixedDevices none;
    // Set against SYSTEM.INI on purpose: the file has a wave driver and no usable sequencer, the
    // probe says the reverse, so each result below shows which source was used.
    none.wave = false;
    none.midi = true;
    Store store(Q(dir.path()));
    store.LoadSettings(WindowsKind::Win31, none);
    EXPECT_TRUE(store.windowsIni.WaveAudioInstalled());
    // "seq" is too short to name a device, and SYSTEM.INI is believed over the engine.
    EXPECT_FALSE(store.windowsIni.SequencerInstalled());
    EXPECT_TRUE(store.windowsIni.soundsOn);
    // The same default Init string as with a missing WIN.INI, but with Beep=yes its programSounds
    // value survives.
    EXPECT_EQ(store.init.programSounds, 1);
    EXPECT_EQ(store.windowsIni.soundHand, "/snd/stop.wav");
    EXPECT_EQ(store.windowsIni.soundAsterisk, "CHIMES.WAV");
    EXPECT_TRUE(store.windowsIni.msInfoPath.isEmpty());
    // The extensions are the key names of the section, in file order; the commands after the
    // equals sign are not part of the list.
    EXPECT_EQ(store.windowsIni.extensions, (QStringList{"txt", "bmp"}));
    EXPECT_EQ(store.windowsIni.ConfirmDelete, 0);
    EXPECT_EQ(store.windowsIni.ConfirmSubDel, 1);

    // Without SYSTEM.INI the engine decides.
    kv::test::TestDir bare;
    Store engine(Q(bare.path()));
    engine.LoadSettings(WindowsKind::Win95, none);
    EXPECT_FALSE(engine.windowsIni.WaveAudioInstalled());
    EXPECT_TRUE(engine.windowsIni.SequencerInstalled());
}

TEST(SettingsStore, LastDirectoryOfARemovableVolumeIsNotKept) {
    // The second argument tells whether the folder's volume may be remembered. If not, the
    // fallback folder is stored in its place.
    EXPECT_EQ(LastDirectoryToStore("/media/usb/pics", false, "/home/u"), "/home/u");
    EXPECT_EQ(LastDirectoryToStore("/data/pics", true, "/home/u"), "/data/pics");
}

namespace {

// Counts the direct entries of a folder, so that a temporary file left behind by a save shows up
// as one too many.
int EntriesIn(const std::filesystem::path& dir) {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir),
                                          std::filesystem::directory_iterator()));
}

} // namespace

TEST(SettingsStore, AByteOrderMarkIsReadPastAndKept) {
    kv::test::TestDir dir;
    dir.Write("VI95.INI", "\xEF\xBB\xBF[MAIN]\r\nlp=/data/pictures\r\n");
    Store store(Q(dir.path()));
    store.LoadMainSettings("/home/user");
    EXPECT_EQ(store.lp, "/data/pictures");
    ASSERT_TRUE(store.SaveSettings("/data/other", {}).Complete());
    const std::string saved = dir.Read("VI95.INI");
    // The mark, the CRLF line ends and the place of the key must all survive the save.
    EXPECT_TRUE(saved.starts_with("\xEF\xBB\xBF[MAIN]\r\nlp=/data/other\r\n")) << saved;
    // If the mark were taken as part of the first line, [MAIN] would not be recognised and the
    // save would add a second one. The first and the last match being the same rules that out.
    EXPECT_EQ(saved.find("[MAIN]"), saved.rfind("[MAIN]"));
}

TEST(SettingsStore, AFolderNameWithLineBreaksKeepsTheEarlierStartFolder) {
    kv::test::TestDir dir;
    dir.Write("VI95.INI", "[MAIN]\nlp=/data/pictures\n");
    // Written out as it stands, this value would end the lp line and open a [LAUNCHER] section of
    // its own.
    const QString folder = Q(dir.path()) + "/inj\n[LAUNCHER]\nProg1=...";
    Store store(Q(dir.path()));
    store.LoadMainSettings("/home/user");
    const SaveReport report = store.SaveSettings(folder, {true, 10, 20});
    EXPECT_FALSE(report.Complete());
    // A refused key is not a failed write: failure stays empty because the file was saved, and the
    // key is listed in refused, which is enough to make Complete() false.
    EXPECT_TRUE(report.failure.isEmpty());
    EXPECT_EQ(report.refused, QStringList{"[MAIN] lp"});
    EXPECT_EQ(report.file, store.SettingsPath());
    // The other keys are saved; the file has no section it did not have.
    Store again(Q(dir.path()));
    again.LoadMainSettings("/home/user");
    EXPECT_EQ(again.lp, "/data/pictures");
    EXPECT_EQ(again.init.windowLeft, 20);
    EXPECT_EQ(dir.Read("VI95.INI").find("[LAUNCHER]"), std::string::npos);
    EXPECT_EQ(again.ReadIniText("LAUNCHER", "Prog1", "0"), "0");
}

TEST(SettingsStore, OneWindows1252LineLeavesTheOthersAsTheyAre) {
    kv::test::TestDir dir;
    // The byte A5 is the yen sign in Windows-1252 but is not valid UTF-8 on its own, while the
    // TextEd line below is valid UTF-8. The encoding must therefore be decided line by line.
    const std::string old = "User1=Paint\xA5/usr/bin/paint";
    // The literal is split after \xA9 because the d that follows is a hex digit and would be read
    // as part of the escape.
    dir.Write("VI95.INI", "[MAIN]\nTextEd=/opt/\xC3\xA9"
                          "diteur/edit\n[PROGRAM]\n" +
                              old + "\n");
    Store store(Q(dir.path()));
    FixedDevices devices;
    store.LoadMainSettings("/home/user");
    store.LoadSettings(WindowsKind::Win95, devices);
    EXPECT_EQ(store.TextEd, QString::fromUtf8("/opt/\xC3\xA9"
                                              "diteur/edit"));
    ASSERT_EQ(store.programs.size(), 1u);
    EXPECT_EQ(store.programs[0].caption, "Paint");
    EXPECT_EQ(store.programs[0].path, "/usr/bin/paint");
    ASSERT_TRUE(store.SaveSettings("/data", {}).Complete());
    const std::string saved = dir.Read("VI95.INI");
    EXPECT_NE(saved.find("\nTextEd=/opt/\xC3\xA9"
                         "diteur/edit\n"),
              std::string::npos)
        << saved;
    // The old line must come back byte for byte, with the single A5 and not its two-byte UTF-8
    // form.
    EXPECT_NE(saved.find("\n" + old + "\n"), std::string::npos) << saved;
}

TEST(SettingsStore, SavesLeaveNoTemporaryFile) {
    kv::test::TestDir dir;
    dir.Write("VI95.INI", "[MAIN]\nlp=/data\n");
    dir.Write("WINFILE.INI", "[Settings]\nConfirmDelete=1\n");
    Store store(Q(dir.path()));
    store.LoadMainSettings("/home/user");
    EXPECT_TRUE(store.SaveSettings("/data/new", {}).Complete());
    store.windowsIni.ConfirmDelete = 0;
    EXPECT_TRUE(store.SaveWinFileSettings().Complete());
    // Only ConfirmDelete was in the file. The other two keys are added with the value 1 they have
    // in a Store that never ran LoadSettings.
    EXPECT_EQ(dir.Read("WINFILE.INI"),
              "[Settings]\nConfirmDelete=0\nConfirmSubDel=1\nConfirmReplace=1\n");
    EXPECT_EQ(EntriesIn(dir.path()), 2);
}

TEST(SettingsStore, AnUnreadableFileGivesTheDefaultsAndIsNotReplaced) {
    kv::test::TestDir dir;
    // A directory in the file's place cannot be read, whoever runs the test.
    dir.MakeDir("VI95.INI");
    dir.Write("VI95.INI/inside", "keep");
    Store store(Q(dir.path()));
    store.LoadMainSettings("/home/user");
    EXPECT_EQ(store.SettingsReadError(), "Is a directory");
    EXPECT_EQ(store.lp, "/home/user");
    EXPECT_EQ(store.InitAtStart, kDefaultInitString);
    const SaveReport report = store.SaveSettings("/data", {});
    EXPECT_EQ(report.failure, "Is a directory");
    EXPECT_TRUE(report.unreadable);
    EXPECT_FALSE(report.Complete());
    EXPECT_EQ(dir.Read("VI95.INI/inside"), "keep");
    // Readable again by the time of the save, it still keeps its own values.
    std::filesystem::remove_all(dir.path() / "VI95.INI");
    const std::string own = "[MAIN]\nlp=/own\nInit=001\n";
    dir.Write("VI95.INI", own);
    // The Store holds defaults from the failed read, and saving those would overwrite /own and
    // 001. The earlier error therefore still blocks the save, although the file could be read by
    // now.
    EXPECT_EQ(store.SaveSettings("/data", {}).failure, "Is a directory");
    EXPECT_EQ(dir.Read("VI95.INI"), own);

    kv::test::TestDir readable;
    readable.Write("VI95.INI", "[MAIN]\nlp=/x\n");
    EXPECT_TRUE(Store(Q(readable.path())).SettingsReadError().isEmpty());
    kv::test::TestDir missing;
    // A missing file is not a read error, unlike one that exists and cannot be read.
    EXPECT_TRUE(Store(Q(missing.path())).SettingsReadError().isEmpty());
}

TEST(SettingsStore, AFailedSaveSaysWhyAndLeavesTheOldFileWhole) {
    kv::test::TestDir dir;
    const std::string before = "[MAIN]\nlp=/data\n";
    dir.Write("VI95.INI", before);
    Store store(Q(dir.path()));
    store.LoadMainSettings("/home/user");
    // A file size limit makes the write fail, as a full disk would. The new lp alone fits, so a
    // save that wrote its keys one at a time would leave a mixture.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error, so it must
    // be set before the limit goes down.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    // Only the soft limit is lowered, so the old value can be put back without privileges. [MAIN]
    // with the new lp takes 20 bytes and fits into 32, but an Init line of 42 characters does not.
    tiny.rlim_cur = 32;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const SaveReport report = store.SaveSettings("/data/new", {});
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(report.failure, "File too large");
    EXPECT_FALSE(report.unreadable);
    // The old content is intact and the folder has a single entry, so the failed attempt neither
    // touched the file nor left its partial copy behind.
    EXPECT_EQ(dir.Read("VI95.INI"), before);
    EXPECT_EQ(EntriesIn(dir.path()), 1);
    EXPECT_EQ(store.ReadIniText("MAIN", "lp", ""), "/data");
}
