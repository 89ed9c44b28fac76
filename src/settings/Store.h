#pragma once

#include "settings/InitOptions.h"
#include "settings/VolumeString.h"
#include "settings/WindowSize.h"
#include "settings/WindowsKind.h"

#include <QString>
#include <QStringList>
#include <array>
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
    int Start = 0;
    int Increment = 1;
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

// The settings file VI95.INI in the program's home, and the Windows INI files beside it.
class Store {
public:
    explicit Store(QString homeDir);

    QString SettingsPath() const { return homeDir_ + "/VI95.INI"; }
    QString IniPath(const QString& name) const { return homeDir_ + "/" + name; }
    const QString& HomeDir() const { return homeDir_; }

    QString ReadIniText(const QString& section, const QString& key,
                        const QString& defaultValue) const;
    // Returns false when the file could not be replaced; the old file is then untouched.
    bool WriteIniText(const QString& section, const QString& key, const QString& value);
    bool DeleteIniKey(const QString& section, const QString& key);
    bool DeleteIniSection(const QString& section);

    // First read: [MAIN] lp and Init. `windowsDir` replaces an empty or relative lp.
    void LoadMainSettings(const QString& windowsDir);
    // Second read: every other key, and the Windows INI values.
    void LoadSettings(WindowsKind kind, const MediaDeviceProbe& devices);
    // Writes lp, Init, dV and [BATCH]; returns false when the file could not be written.
    bool SaveSettings(const QString& lastDirectory, const WindowPlacement& placement);
    bool SaveWinFileSettings();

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
    std::array<QString, 24> launcherPrograms; // index 1-23 = media-type row; "0" = none
    QString launcherInit = QStringLiteral("000000000000000000000000");
    BatchSettings batch;
    WindowsIniValues windowsIni;
    QStringList batchSaveAsPatterns;

private:
    // The reading rule of the keys that ignore a stored value shorter than the default.
    QString ReadAtLeastDefault(const QString& section, const QString& key,
                               const QString& defaultValue) const;
    QString ReadFrom(const QString& file, const QString& section, const QString& key,
                     const QString& defaultValue) const;
    void ReadPrograms();
    void ReadLauncher();
    void ReadBatch();
    void ReadWindowsIni(WindowsKind kind, const MediaDeviceProbe& devices);

    QString homeDir_;
};

// Caption and path of a "caption¥path" value; text without the separator is all caption.
UserProgram SplitProgramValue(const QString& value);

// What [MAIN] lp stores at exit: the current directory, unless its volume is removable, then
// the Windows directory.
QString LastDirectoryToStore(const QString& currentDir, bool onFixedVolume,
                             const QString& windowsDir);

} // namespace kv::settings
