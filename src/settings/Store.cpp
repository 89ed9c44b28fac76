/*
 * Keeps the program's settings in memory and moves them between INI files and the public fields.
 * Reads and writes work on file objects that `files_` holds by path. LoadMainSettings has to run
 * first: it notes in `unreadableAtStart_` whether the settings file could be read, and fills
 * `init`, which LoadSettings then adjusts. SaveSettings and SavePreferences write nothing while
 * that note is set. LoadSettings ends by copying the preferences to `atStart_`, from which
 * RestorePreferencesReadAtStart brings them back.
 */
#include "settings/Store.h"

#include "platform/profile/PrivateProfile.h"

#include <QDir>

namespace kv::settings {

namespace {

std::string Utf8(const QString& text) {
    return text.toStdString();
}

QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

const QString kMain = QStringLiteral("MAIN");
const QString kBatch = QStringLiteral("BATCH");

} // namespace

Store::Store(QString homeDir) : homeDir_(std::move(homeDir)) {
    // Trailing slashes are dropped, so "/home/x//" becomes "/home/x"; the size test keeps a lone
    // "/" as it is.
    while (homeDir_.size() > 1 && homeDir_.endsWith('/')) {
        homeDir_.chop(1);
    }
    batchSaveAsPatterns = {"*.BMP", "*.EPS", "*.GIF", "*.JPG", "*.PCX", "*.TIF"};
}

// Creates the object for a path at its first use and returns the same one afterwards, so reads and
// later updates of a file meet in one place. The key is the path's text: two spellings of one path
// would get two objects.
profile::ProfileOnDisk& Store::File(const QString& path) const {
    auto found = files_.find(path);
    if (found == files_.end()) {
        found = files_.emplace(path, profile::ProfileOnDisk(Utf8(path))).first;
    }
    return found->second;
}

QString Store::ReadFrom(const QString& file, const QString& section, const QString& key,
                        const QString& defaultValue) const {
    // The views passed below point into these two strings, which must live until the call returns.
    const std::string sectionText = Utf8(section);
    const std::string keyText = Utf8(key);
    return FromUtf8(profile::GetProfileString(File(file).Current(), std::string_view(sectionText),
                                              std::string_view(keyText), Utf8(defaultValue))
                        .text);
}

QString Store::ReadIniText(const QString& section, const QString& key,
                           const QString& defaultValue) const {
    return ReadFrom(SettingsPath(), section, key, defaultValue);
}

// Applies all entries within one Update. An entry that the profile refuses is listed in the report
// by section and key, and the rest are still set.
SaveReport Store::Save(const QString& file, const std::vector<Entry>& entries) {
    SaveReport report;
    report.file = file;
    profile::ProfileOnDisk& disk = File(file);
    // Asked before the update, so the report tells how the earlier read of the file went.
    report.unreadable = disk.ReadError().has_value();
    const auto failure = disk.Update([&](profile::ProfileFile& profile) {
        for (const Entry& entry : entries) {
            if (!profile.SetValue(Utf8(entry.section), Utf8(entry.key), Utf8(entry.value))) {
                report.refused.push_back("[" + entry.section + "] " + entry.key);
            }
        }
    });
    // When the update as a whole failed, the single refusals no longer matter, and the report
    // carries only the failure.
    if (failure) {
        report.failure = FromUtf8(*failure);
        report.refused.clear();
    }
    return report;
}

bool Store::WriteIniText(const QString& section, const QString& key, const QString& value) {
    return Save(SettingsPath(), {{section, key, value}}).Complete();
}

bool Store::DeleteIniKey(const QString& section, const QString& key) {
    // Update returns an error text or nothing, so the negation makes true mean that the change
    // went through.
    return !File(SettingsPath()).Update([&](profile::ProfileFile& profile) {
        profile.RemoveKey(Utf8(section), Utf8(key));
    });
}

bool Store::DeleteIniSection(const QString& section) {
    return !File(SettingsPath()).Update([&](profile::ProfileFile& profile) {
        profile.RemoveSection(Utf8(section));
    });
}

QString Store::SettingsReadError() const {
    const auto& error = File(SettingsPath()).ReadError();
    // An empty text stands for no error; the tests of `unreadableAtStart_` depend on that.
    return error ? FromUtf8(*error) : QString();
}

void Store::RemoveStaleTemporaryFiles() const {
    for (const char* name : {"VI95.INI", "WINFILE.INI"}) {
        profile::RemoveStaleTemporaryFiles(Utf8(homeDir_), name);
    }
}

QString Store::ReadAtLeastDefault(const QString& section, const QString& key,
                                  const QString& defaultValue) const {
    // Meant for strings of fixed positions: a value shorter than the default lacks some of them,
    // so the whole default is taken. Only the length is compared; whether the characters make
    // sense is left to the parser that gets the value.
    const QString value = ReadIniText(section, key, defaultValue);
    return value.size() < defaultValue.size() ? defaultValue : value;
}

QString Store::ReadProgramOrDefault(const QString& section, const QString& key,
                                    const QString& defaultValue) const {
    // Values are read whole, so a short one is the user's choice ("/bin/vi", "gedit") and not
    // a cut-off read: only an empty one falls back.
    const QString value = ReadIniText(section, key, defaultValue);
    return value.isEmpty() ? defaultValue : value;
}

void Store::LoadMainSettings(const QString& windowsDir) {
    // Noted once, before anything is read, because every read below would quietly give its default
    // for an unreadable file, and the saves need to know this later.
    unreadableAtStart_ = SettingsReadError();
    lp = ReadIniText(kMain, "lp", windowsDir);
    // A stored directory counts only when it is absolute; a relative one would depend on where the
    // program was started.
    if (lp.isEmpty() || !QDir::isAbsolutePath(lp)) {
        lp = windowsDir;
    }
    // The text is kept beside the parsed `init`, so that RestorePreferencesReadAtStart can parse
    // it afresh.
    InitAtStart = ReadAtLeastDefault(kMain, "Init", kDefaultInitString);
    init = ParseInitString(InitAtStart);
    windowSize =
        ParseWindowSize([this](const QString& key) { return ReadIniText(kMain, key, {}); });
}

void Store::LoadSettings(WindowsKind kind, const MediaDeviceProbe& devices) {
    // This comes first because it sets `soundsOn`, which the next step needs.
    ReadWindowsIni(kind, devices);
    // With system sounds off, the program's own sounds are off too, whatever the Init string says.
    if (!windowsIni.soundsOn) {
        init.programSounds = 0;
    }
    // The remembered volumes are the engines' own on every kind, so every kind reads them.
    VolumeAtStart = ReadAtLeastDefault(kMain, "dV", kDefaultVolumeString);
    // A volume string that is not accepted is replaced in `VolumeAtStart` as well, so a later
    // restore starts from a text that stands for the volumes in use.
    if (!ApplyVolumeString(VolumeAtStart, &volumes)) {
        VolumeAtStart = kDefaultVolumeString;
        ApplyVolumeString(VolumeAtStart, &volumes);
    }
    ReadPrograms();
    ReadLauncher();
    TextEd = ReadProgramOrDefault(kMain, "TextEd",
                                  kind == WindowsKind::Win95 ? "wordpad.exe" : "notepad.exe");
    // On Win31 there is no default for the volume program, and the field may stay empty.
    AudioCtl = ReadProgramOrDefault(kMain, "AudioCtl",
                                    kind == WindowsKind::Win31 ? QString() : "Sndvol32.exe");
    OnLineBsr = ReadProgramOrDefault(kMain, "OnLineBsr", QString());
    FullScreenBitmap = ReadProgramOrDefault(kMain, "FullScreenBitmap", QString());
    ReadBatch();
    ReadOwnMainKeys();
    // The values are matched by place, so their order must follow that of the members of
    // `atStart_`. The copy is taken last, when every value in it has been read.
    atStart_ = {TextEd,
                AudioCtl,
                OnLineBsr,
                FullScreenBitmap,
                programs,
                launcherPrograms,
                launcherInit,
                windowsIni.ConfirmDelete,
                windowsIni.ConfirmSubDel,
                windowsIni.ConfirmReplace,
                ConfirmCopy,
                MoveToTrash,
                DoubleClick};
}

void Store::ReadPrograms() {
    programs.clear();
    // Asking without a key gives the names of all keys in the section instead of a value.
    const auto keys = profile::GetProfileString(File(SettingsPath()).Current(),
                                                std::string_view("PROGRAM"), std::nullopt, "");
    // One program per key: the keys are counted, not their characters, so ten users and more
    // are all found.
    const std::size_t count = profile::CountListEntries(keys.text);
    // Keys are numbered from 1: a section with three keys is read as User1, User2 and User3. A
    // name that is absent still adds an entry, made from "000", so the list is as long as the
    // count.
    for (std::size_t n = 1; n <= count; ++n) {
        programs.push_back(
            SplitProgramValue(ReadIniText("PROGRAM", QString("User%1").arg(n), "000")));
    }
}

void Store::ReadLauncher() {
    // Index equals position, so element 0 is not filled. The unread position gets an empty text,
    // and a missing key gives "0", which LauncherProgramSet takes as no program.
    for (int i = 1; i <= kLauncherPositions; ++i) {
        launcherPrograms[static_cast<std::size_t>(i)] =
            i == kUnreadLauncherPosition ? QString()
                                         : ReadIniText("LAUNCHER", QString("Prog%1").arg(i), "0");
    }
    launcherInit = ReadAtLeastDefault("LAUNCHER", "Init", kDefaultLauncherInit);
}

void Store::ReadOwnMainKeys() {
    // Reduces a stored number to 0 or 1: "2" and "-1" give 1, "0" gives 0. A missing key, or text
    // that is no number such as "yes", gives the fallback.
    const auto flag = [&](const QString& key, int fallback) {
        bool ok = false;
        const int value = ReadIniText(kMain, key, QString()).trimmed().toInt(&ok);
        return ok ? (value != 0 ? 1 : 0) : fallback;
    };
    ConfirmCopy = flag("ConfirmCopy", 1);
    MoveToTrash = flag("MoveToTrash", 0);
    DoubleClick = flag("DoubleClick", 0);
    LongFileNames = flag("LongFileNames", 0);
}

void Store::ReadBatch() {
    const BatchSettings defaults;
    // An empty stored value is treated like a missing key and gives the default.
    const auto readOrDefault = [&](const QString& key, const QString& fallback) {
        const QString value = ReadIniText(kBatch, key, QString());
        return value.isEmpty() ? fallback : value;
    };
    batch.Prefix = readOrDefault("Prefix", defaults.Prefix).trimmed();
    batch.Suffix = readOrDefault("Suffix", defaults.Suffix).trimmed();
    batch.Start = readOrDefault("Start", defaults.Start).trimmed();
    batch.Increment = readOrDefault("Increment", defaults.Increment).trimmed();
    // A stored Init shorter than nine digits, or with other characters, is completed from the
    // default so that every option keeps its position.
    QString digits = readOrDefault("Init", defaults.Init);
    // Starts from the default and takes over only the digits found among the first nine
    // characters. A stored "12x4" gives 1, 2, the default's third digit, 4 and then the default's
    // remaining ones. The default has to be at least nine characters long, because the code
    // indexes up to 8.
    QString completed = defaults.Init;
    for (int i = 0; i < 9 && i < digits.size(); ++i) {
        if (digits[i].isDigit()) {
            completed[i] = digits[i];
        }
    }
    // These four are fixed after the merge, so whatever the file holds at digits six to nine has
    // no effect.
    completed[5] = '1';
    completed[6] = '1';
    completed[7] = '0';
    completed[8] = '0';
    batch.Init = completed;
}

void Store::ReadWindowsIni(WindowsKind kind, const MediaDeviceProbe& devices) {
    const QString systemIni = IniPath("SYSTEM.INI");
    const QString winIni = IniPath("WIN.INI");
    const QString winFileIni = IniPath("WINFILE.INI");

    // A SYSTEM.INI that names the devices is believed; without one, the engine answers.
    windowsIni.sequencer = ReadFrom(systemIni, "mci", "Sequencer", QString());
    // The device is asked only when the file gives no name. The name set here then marks that the
    // sound kind can be played.
    if (windowsIni.sequencer.isEmpty() && devices.CanPlayMidi()) {
        windowsIni.sequencer = QStringLiteral("fluidsynth");
    }
    windowsIni.waveAudio = ReadFrom(systemIni, "mci", "WaveAudio", QString());
    if (windowsIni.waveAudio.isEmpty() && devices.CanPlayWave()) {
        windowsIni.waveAudio = QStringLiteral("libmpv-audio");
    }

    const QString msInfo = ReadFrom(winIni, "Microsoft System Info", "MSINFO", QString());
    // A value of one or two characters is too short for a path and counts as none.
    windowsIni.msInfoPath = msInfo.size() > 2 ? msInfo : QString();

    // On Win95 the Beep entry is not read at all, and the sounds stay off.
    windowsIni.soundsOn = false;
    if (kind != WindowsKind::Win95) {
        // Only the first three letters count, in either case, so "yes" and "Yes" both switch the
        // sounds on.
        windowsIni.soundsOn = ReadFrom(winIni, "windows", "Beep", "No").left(3).toUpper() == "YES";
    }
    if (windowsIni.soundsOn) {
        const auto sound = [&](const QString& key, const QString& fallback) {
            // An entry may hold a file name and a description with a comma between them; from
            // "chord.wav,Chord" only "chord.wav" is kept.
            return ReadFrom(winIni, "sounds", key, fallback).section(',', 0, 0);
        };
        windowsIni.soundAsterisk = sound("SystemAsterisk", "CHIMES.WAV");
        windowsIni.soundHand = sound("SystemHand", "chord.WAV");
        windowsIni.soundExclamation = sound("SystemExclamation", "chord.WAV");
        windowsIni.soundQuestion = sound("SystemQuestion", "chord.WAV");
    }

    windowsIni.extensions.clear();
    const auto keys = profile::GetProfileString(File(winIni).Current(),
                                                std::string_view("Extensions"), std::nullopt, "");
    // The key names come as one text separated by NUL characters. Skipping empty parts avoids an
    // extra entry after a closing NUL.
    for (const auto& key :
         QString::fromStdString(keys.text).split(QChar('\0'), Qt::SkipEmptyParts)) {
        windowsIni.extensions.push_back(key);
    }

    const profile::ProfileFile& winFile = File(winFileIni).Current();
    // A confirmation missing from the file counts as switched on.
    windowsIni.ConfirmDelete = profile::GetProfileInt(winFile, "Settings", "ConfirmDelete", 1);
    windowsIni.ConfirmSubDel = profile::GetProfileInt(winFile, "Settings", "ConfirmSubDel", 1);
    windowsIni.ConfirmReplace = profile::GetProfileInt(winFile, "Settings", "ConfirmReplace", 1);
}

SaveReport Store::SaveSettings(const QString& lastDirectory, const WindowPlacement& placement) {
    // What this run holds are the defaults, not the file's values: writing them would lose those.
    if (!unreadableAtStart_.isEmpty()) {
        SaveReport report;
        report.file = SettingsPath();
        report.failure = unreadableAtStart_;
        report.unreadable = true;
        return report;
    }
    // Everything is gathered first and passed to Save once, so the file is updated a single time.
    // Programs, launcher and the other preferences are not in this list; SavePreferences writes
    // them.
    std::vector<Entry> entries = {
        {kMain, "lp", lastDirectory},
        {kMain, "Init", BuildInitString(init, placement)},
    };
    // The window sizes supply their own key names, which go under [MAIN] like the rest.
    for (const auto& [key, value] : WindowSizeValues(windowSize)) {
        entries.push_back({kMain, key, value});
    }
    entries.insert(entries.end(), {
                                      {kMain, "dV", BuildVolumeString(volumes)},
                                      {kBatch, "Prefix", batch.Prefix},
                                      {kBatch, "Suffix", batch.Suffix},
                                      {kBatch, "Start", batch.Start},
                                      {kBatch, "Increment", batch.Increment},
                                      {kBatch, "Init", batch.Init},
                                      {kMain, "LongFileNames", QString::number(LongFileNames)},
                                  });
    return Save(SettingsPath(), entries);
}

SaveReport Store::SaveWinFileSettings() {
    // These three are kept in WINFILE.INI, so they have a save and a report of their own, apart
    // from the settings file.
    const QString settings = QStringLiteral("Settings");
    return Save(IniPath("WINFILE.INI"),
                {
                    {settings, "ConfirmDelete", QString::number(windowsIni.ConfirmDelete)},
                    {settings, "ConfirmSubDel", QString::number(windowsIni.ConfirmSubDel)},
                    {settings, "ConfirmReplace", QString::number(windowsIni.ConfirmReplace)},
                });
}

SaveReport Store::SavePreferences() {
    SaveReport report;
    report.file = SettingsPath();
    // The same stop as in SaveSettings matters even more here: two sections are removed below, and
    // the defaults of this run would replace the user's lists.
    if (!unreadableAtStart_.isEmpty()) {
        report.failure = unreadableAtStart_;
        report.unreadable = true;
        return report;
    }
    profile::ProfileOnDisk& disk = File(SettingsPath());
    report.unreadable = disk.ReadError().has_value();
    // Removal and rewriting belong to one update, so the sections are not stored in their emptied
    // state between the two.
    const auto failure = disk.Update([&](profile::ProfileFile& profile) {
        const auto set = [&](const QString& section, const QString& key, const QString& value) {
            if (!profile.SetValue(Utf8(section), Utf8(key), Utf8(value))) {
                report.refused.push_back("[" + section + "] " + key);
            }
        };
        // The section is emptied before it is written. With five stored programs and two left,
        // User3 to User5 would otherwise remain and ReadPrograms would count them again. Numbering
        // starts at 1 to match that reader.
        profile.RemoveSection("PROGRAM");
        for (std::size_t n = 0; n < programs.size(); ++n) {
            set("PROGRAM", QString("User%1").arg(n + 1),
                programs[n].caption + kProgramSeparator + programs[n].path);
        }
        // Removing the section also drops its Init key, which is therefore written again each
        // time. Positions without a program get no key and read back as "0".
        profile.RemoveSection("LAUNCHER");
        set("LAUNCHER", "Init", launcherInit);
        for (int i = 1; i <= kLauncherPositions; ++i) {
            const QString& program = launcherPrograms[static_cast<std::size_t>(i)];
            if (i != kUnreadLauncherPosition && LauncherProgramSet(program)) {
                set("LAUNCHER", QString("Prog%1").arg(i), program);
            }
        }
        set(kMain, "TextEd", TextEd);
        set(kMain, "AudioCtl", AudioCtl);
        set(kMain, "OnLineBsr", OnLineBsr);
        set(kMain, "FullScreenBitmap", FullScreenBitmap);
        set(kMain, "ConfirmCopy", QString::number(ConfirmCopy));
        set(kMain, "MoveToTrash", QString::number(MoveToTrash));
        set(kMain, "DoubleClick", QString::number(DoubleClick));
    });
    if (failure) {
        report.failure = FromUtf8(*failure);
        report.refused.clear();
    }
    return report;
}

void Store::RestorePreferencesReadAtStart() {
    // Parsing the kept text again undoes every change to the options; a text that does not parse
    // gives the default options, just as it did at the start.
    InitOptions start = ParseInitString(InitAtStart);
    // The stored text may still have program sounds on, so the adjustment made by LoadSettings is
    // repeated.
    if (!windowsIni.soundsOn) {
        start.programSounds = 0;
    }
    // Window position and the three colour choices keep their present values; they are carried
    // over before `init` is replaced.
    start.windowTop = init.windowTop;
    start.windowLeft = init.windowLeft;
    start.ditherMethod = init.ditherMethod;
    start.colourReduction = init.colourReduction;
    start.colourIncrease = init.colourIncrease;
    init = start;
    if (!ApplyVolumeString(VolumeAtStart, &volumes)) {
        ApplyVolumeString(kDefaultVolumeString, &volumes);
    }
    // Only what LoadSettings copied comes back here. The batch settings, `LongFileNames`, `lp` and
    // the window sizes keep their present values.
    TextEd = atStart_.TextEd;
    AudioCtl = atStart_.AudioCtl;
    OnLineBsr = atStart_.OnLineBsr;
    FullScreenBitmap = atStart_.FullScreenBitmap;
    programs = atStart_.programs;
    launcherPrograms = atStart_.launcherPrograms;
    launcherInit = atStart_.launcherInit;
    windowsIni.ConfirmDelete = atStart_.ConfirmDelete;
    windowsIni.ConfirmSubDel = atStart_.ConfirmSubDel;
    windowsIni.ConfirmReplace = atStart_.ConfirmReplace;
    ConfirmCopy = atStart_.ConfirmCopy;
    MoveToTrash = atStart_.MoveToTrash;
    DoubleClick = atStart_.DoubleClick;
}

UserProgram SplitProgramValue(const QString& value) {
    // Splits at the first separator, so any further one stays in the path. A value without a
    // separator becomes the caption, with an empty path.
    const qsizetype separator = value.indexOf(kProgramSeparator);
    if (separator < 0) {
        return {value, QString()};
    }
    return {value.left(separator), value.mid(separator + 1)};
}

QString LastDirectoryToStore(const QString& currentDir, bool onFixedVolume,
                             const QString& windowsDir) {
    // A directory on a volume that is not fixed may be absent at the next start, so the Windows
    // directory is stored in its place.
    return onFixedVolume ? currentDir : windowsDir;
}

} // namespace kv::settings
