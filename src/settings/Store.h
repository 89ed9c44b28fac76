#pragma once

#include "platform/profile/ProfileOnDisk.h"
#include "settings/InitOptions.h"
#include "settings/LauncherDigits.h"
#include "settings/VolumeString.h"
#include "settings/WindowSize.h"
#include "settings/WindowsKind.h"

#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <vector>

namespace kv::settings {

// U+00A5, the separator between a caption and a program path in [PROGRAM] and [LAUNCHER].
inline constexpr QChar kProgramSeparator = QChar(0x00A5);

struct UserProgram {
    QString caption;
    QString path;
};

struct BatchSettings {
    QString Prefix = QStringLiteral("BATCH");
    QString Suffix = QStringLiteral("BMP");
    // The counter texts as typed (leading zeros and hexadecimal digits kept).
    QString Start = QStringLiteral("0");
    QString Increment = QStringLiteral("1");
    QString Init = QStringLiteral("001001000"); // nine option digits
};

// What the Windows INI files in the program's home say, with their documented defaults.
struct WindowsIniValues {
    QString sequencer;  // SYSTEM.INI [mci] Sequencer
    QString waveAudio;  // SYSTEM.INI [mci] WaveAudio
    QString msInfoPath; // WIN.INI [Microsoft System Info] MSINFO, empty when none
    bool soundsOn = false;
    QString soundAsterisk = QStringLiteral("CHIMES.WAV");
    QString soundHand = QStringLiteral("chord.WAV");
    QString soundExclamation = QStringLiteral("chord.WAV");
    QString soundQuestion = QStringLiteral("chord.WAV");
    QStringList extensions; // WIN.INI [Extensions] keys
    int ConfirmDelete = 1;
    int ConfirmSubDel = 1;
    int ConfirmReplace = 1;

    // A value longer than 4 characters means the device is installed.
    bool SequencerInstalled() const { return sequencer.size() > 4; }
    bool WaveAudioInstalled() const { return waveAudio.size() > 4; }
};

// Answers for [mci] when SYSTEM.INI names no device: what the media engine can open here.
struct MediaDeviceProbe {
    virtual ~MediaDeviceProbe() = default;
    virtual bool CanPlayWave() const = 0;
    virtual bool CanPlayMidi() const = 0;
};

// What a save did. The file is replaced whole, in one write, or not at all; a value the file
// cannot hold (a line break in it) is refused and the file keeps the earlier value.
struct SaveReport {
    QString file;
    QString failure;         // why the file was not replaced ("Permission denied"); empty if it was
    bool unreadable = false; // not replaced because it exists and could not be read
    QStringList refused;     // "[MAIN] lp" for each value that kept its earlier value
    bool Complete() const { return failure.isEmpty() && refused.isEmpty(); }
};

// The settings file VI95.INI in the program's home, and the Windows INI files beside it.
class Store {
public:
    explicit Store(QString homeDir);

    QString SettingsPath() const { return homeDir_ + "/VI95.INI"; }
    QString IniPath(const QString& name) const { return homeDir_ + "/" + name; }
    const QString& HomeDir() const { return homeDir_; }

    // Each file is parsed once and read again only when it changes on disk.
    QString ReadIniText(const QString& section, const QString& key,
                        const QString& defaultValue) const;
    // Returns false when the file could not be replaced or the value was refused; the old file
    // is then untouched.
    bool WriteIniText(const QString& section, const QString& key, const QString& value);
    bool DeleteIniKey(const QString& section, const QString& key);
    bool DeleteIniSection(const QString& section);

    // Why VI95.INI exists but cannot be read ("Permission denied"); empty when it was read or
    // is missing. Such a file is read as empty and never replaced.
    QString SettingsReadError() const;
    // Removes the temporary files of saves that were killed before they finished.
    void RemoveStaleTemporaryFiles() const;

    // First read: [MAIN] lp and Init. `windowsDir` replaces an empty or relative lp.
    void LoadMainSettings(const QString& windowsDir);
    // Second read: every other key, and the Windows INI values.
    void LoadSettings(WindowsKind kind, const MediaDeviceProbe& devices);
    // Writes lp, Init, dV and [BATCH] in one replacement of the file; nothing when the file
    // could not be read at the first read, even if it can be now.
    SaveReport SaveSettings(const QString& lastDirectory, const WindowPlacement& placement);
    SaveReport SaveWinFileSettings();
    // What OK of the preferences writes to VI95.INI, in one replacement: [PROGRAM] rebuilt
    // (an empty list leaves no section), [LAUNCHER] rebuilt with only the programs that are
    // set, then the [MAIN] programs and the keys of its own. [MAIN] Init waits for the exit.
    SaveReport SavePreferences();
    // Every value the preferences edit back to what this run read at start: Init and dV parsed
    // again, the rest as kept by LoadSettings. The window's place and the colour menus stay;
    // nothing is written.
    void RestorePreferencesReadAtStart();

    // The values, as read (and as changed by the program since).
    QString lp;
    QString InitAtStart;
    InitOptions init;
    WindowSize windowSize; // read with Init, written after it
    QString VolumeAtStart = kDefaultVolumeString;
    Volumes volumes;
    QString TextEd;
    QString AudioCtl;
    QString OnLineBsr;
    QString FullScreenBitmap;
    std::vector<UserProgram> programs;
    // Index = [LAUNCHER] position (LauncherDigits.h); "0" = none.
    std::array<QString, kLauncherPositions + 1> launcherPrograms;
    QString launcherInit = kDefaultLauncherInit;
    BatchSettings batch;
    WindowsIniValues windowsIni;
    QStringList batchSaveAsPatterns;
    // [MAIN] keys of their own, for what the packed strings never held.
    int ConfirmCopy = 1;   // ask before copying or moving files
    int MoveToTrash = 0;   // deleted files go to the desktop's trash
    int DoubleClick = 0;   // what a double click in the lists does: 0 launch, 1 play/preview
    int LongFileNames = 0; // batch names of up to 255 bytes instead of 8.3

private:
    // The reading rule of the keys that ignore a stored value shorter than the default.
    QString ReadAtLeastDefault(const QString& section, const QString& key,
                               const QString& defaultValue) const;
    // A program or picture path: the stored text unless it is empty.
    QString ReadProgramOrDefault(const QString& section, const QString& key,
                                 const QString& defaultValue) const;
    struct Entry {
        QString section;
        QString key;
        QString value;
    };
    // Sets every entry and replaces the file once.
    SaveReport Save(const QString& file, const std::vector<Entry>& entries);
    profile::ProfileOnDisk& File(const QString& path) const;
    QString ReadFrom(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue) const;
    void ReadPrograms();
    void ReadLauncher();
    void ReadBatch();
    void ReadWindowsIni(WindowsKind kind, const MediaDeviceProbe& devices);

    // The values the preferences edit, as LoadSettings read them.
    struct PreferencesAtStart {
        QString TextEd, AudioCtl, OnLineBsr, FullScreenBitmap;
        std::vector<UserProgram> programs;
        std::array<QString, kLauncherPositions + 1> launcherPrograms;
        QString launcherInit = kDefaultLauncherInit;
        int ConfirmDelete = 1, ConfirmSubDel = 1, ConfirmReplace = 1;
        int ConfirmCopy = 1, MoveToTrash = 0, DoubleClick = 0;
    };
    void ReadOwnMainKeys();

    QString homeDir_;
    PreferencesAtStart atStart_;
    mutable std::map<QString, profile::ProfileOnDisk> files_;
    QString unreadableAtStart_; // why VI95.INI could not be read at the first read
};

// Caption and path of a "caption¥path" value; text without the separator is all caption.
UserProgram SplitProgramValue(const QString& value);

// What [MAIN] lp stores at exit: the current directory, unless its volume is removable, then
// the Windows directory.
QString LastDirectoryToStore(const QString& currentDir, bool onFixedVolume,
                             const QString& windowsDir);

} // namespace kv::settings
