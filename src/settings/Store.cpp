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

// Digits of a stored whole number; nothing for other text.
bool ParseWhole(const QString& text, int* value) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    const int number = trimmed.toInt(&ok, 10);
    if (!ok || trimmed.startsWith('+')) {
        return false;
    }
    *value = number;
    return true;
}

} // namespace

Store::Store(QString homeDir) : homeDir_(std::move(homeDir)) {
    while (homeDir_.size() > 1 && homeDir_.endsWith('/')) {
        homeDir_.chop(1);
    }
    batchSaveAsPatterns = {"*.BMP", "*.EPS", "*.GIF", "*.JPG", "*.PCX", "*.TIF"};
}

QString Store::ReadFrom(const QString& file, const QString& section, const QString& key,
                        const QString& defaultValue) const {
    const std::string sectionText = Utf8(section);
    const std::string keyText = Utf8(key);
    return FromUtf8(profile::GetPrivateProfileString(std::string_view(sectionText),
                                                     std::string_view(keyText), Utf8(defaultValue),
                                                     Utf8(file))
                        .text);
}

QString Store::ReadIniText(const QString& section, const QString& key,
                           const QString& defaultValue) const {
    return ReadFrom(SettingsPath(), section, key, defaultValue);
}

bool Store::WriteIniText(const QString& section, const QString& key, const QString& value) {
    const std::string keyText = Utf8(key);
    const std::string valueText = Utf8(value);
    return profile::WritePrivateProfileString(Utf8(section), std::string_view(keyText),
                                              std::string_view(valueText), Utf8(SettingsPath()));
}

bool Store::DeleteIniKey(const QString& section, const QString& key) {
    const std::string keyText = Utf8(key);
    return profile::WritePrivateProfileString(Utf8(section), std::string_view(keyText),
                                              std::nullopt, Utf8(SettingsPath()));
}

bool Store::DeleteIniSection(const QString& section) {
    return profile::WritePrivateProfileString(Utf8(section), std::nullopt, std::nullopt,
                                              Utf8(SettingsPath()));
}

QString Store::ReadAtLeastDefault(const QString& section, const QString& key,
                                  const QString& defaultValue) const {
    const QString value = ReadIniText(section, key, defaultValue);
    return value.size() < defaultValue.size() ? defaultValue : value;
}

void Store::LoadMainSettings(const QString& windowsDir) {
    lp = ReadIniText(kMain, "lp", windowsDir);
    if (lp.isEmpty() || !QDir::isAbsolutePath(lp)) {
        lp = windowsDir;
    }
    InitAtStart = ReadAtLeastDefault(kMain, "Init", kDefaultInitString);
    init = ParseInitString(InitAtStart);
    windowSize =
        ParseWindowSize([this](const QString& key) { return ReadIniText(kMain, key, {}); });
}

void Store::LoadSettings(WindowsKind kind, const MediaDeviceProbe& devices) {
    ReadWindowsIni(kind, devices);
    if (!windowsIni.soundsOn) {
        init.programSounds = 0;
    }
    if (kind == WindowsKind::Win31) {
        VolumeAtStart = ReadAtLeastDefault(kMain, "dV", kDefaultVolumeString);
        if (!ApplyVolumeString(VolumeAtStart, &volumes)) {
            VolumeAtStart = kDefaultVolumeString;
            ApplyVolumeString(VolumeAtStart, &volumes);
        }
    }
    ReadPrograms();
    ReadLauncher();
    TextEd = ReadAtLeastDefault(kMain, "TextEd",
                                kind == WindowsKind::Win95 ? "wordpad.exe" : "notepad.exe");
    AudioCtl = ReadAtLeastDefault(kMain, "AudioCtl",
                                  kind == WindowsKind::Win31 ? QString() : "Sndvol32.exe");
    OnLineBsr = ReadAtLeastDefault(kMain, "OnLineBsr", QString());
    FullScreenBitmap = ReadAtLeastDefault(kMain, "FullScreenBitmap", QString());
    ReadBatch();
}

void Store::ReadPrograms() {
    programs.clear();
    const auto keys = profile::GetPrivateProfileString(std::string_view("PROGRAM"), std::nullopt,
                                                       "", Utf8(SettingsPath()));
    // One program per key: the keys are counted, not their characters, so ten users and more
    // are all found.
    const std::size_t count = profile::CountListEntries(keys.text);
    for (std::size_t n = 1; n <= count; ++n) {
        programs.push_back(
            SplitProgramValue(ReadIniText("PROGRAM", QString("User%1").arg(n), "000")));
    }
}

void Store::ReadLauncher() {
    for (int i = 1; i <= 23; ++i) {
        launcherPrograms[static_cast<std::size_t>(i)] =
            ReadIniText("LAUNCHER", QString("Prog%1").arg(i), "0");
    }
    launcherInit = ReadAtLeastDefault("LAUNCHER", "Init", "000000000000000000000000");
}

void Store::ReadBatch() {
    const BatchSettings defaults;
    const auto readOrDefault = [&](const QString& key, const QString& fallback) {
        const QString value = ReadIniText(kBatch, key, QString());
        return value.isEmpty() ? fallback : value;
    };
    batch.Prefix = readOrDefault("Prefix", defaults.Prefix).trimmed();
    batch.Suffix = readOrDefault("Suffix", defaults.Suffix).trimmed();
    if (!ParseWhole(readOrDefault("Start", "0"), &batch.Start)) {
        batch.Start = defaults.Start;
    }
    if (!ParseWhole(readOrDefault("Increment", "1"), &batch.Increment)) {
        batch.Increment = defaults.Increment;
    }
    // A stored Init shorter than nine digits, or with other characters, is completed from the
    // default so that every option keeps its position.
    QString digits = readOrDefault("Init", defaults.Init);
    QString completed = defaults.Init;
    for (int i = 0; i < 9 && i < digits.size(); ++i) {
        if (digits[i].isDigit()) {
            completed[i] = digits[i];
        }
    }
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
    if (windowsIni.sequencer.isEmpty() && devices.CanPlayMidi()) {
        windowsIni.sequencer = QStringLiteral("fluidsynth");
    }
    windowsIni.waveAudio = ReadFrom(systemIni, "mci", "WaveAudio", QString());
    if (windowsIni.waveAudio.isEmpty() && devices.CanPlayWave()) {
        windowsIni.waveAudio = QStringLiteral("libmpv-audio");
    }

    const QString msInfo = ReadFrom(winIni, "Microsoft System Info", "MSINFO", QString());
    windowsIni.msInfoPath = msInfo.size() > 2 ? msInfo : QString();

    windowsIni.soundsOn = false;
    if (kind != WindowsKind::Win95) {
        windowsIni.soundsOn = ReadFrom(winIni, "windows", "Beep", "No").left(3).toUpper() == "YES";
    }
    if (windowsIni.soundsOn) {
        const auto sound = [&](const QString& key, const QString& fallback) {
            return ReadFrom(winIni, "sounds", key, fallback).section(',', 0, 0);
        };
        windowsIni.soundAsterisk = sound("SystemAsterisk", "CHIMES.WAV");
        windowsIni.soundHand = sound("SystemHand", "chord.WAV");
        windowsIni.soundExclamation = sound("SystemExclamation", "chord.WAV");
        windowsIni.soundQuestion = sound("SystemQuestion", "chord.WAV");
    }

    windowsIni.extensions.clear();
    const auto keys = profile::GetPrivateProfileString(std::string_view("Extensions"), std::nullopt,
                                                       "", Utf8(winIni));
    for (const auto& key :
         QString::fromStdString(keys.text).split(QChar('\0'), Qt::SkipEmptyParts)) {
        windowsIni.extensions.push_back(key);
    }

    const std::string file = Utf8(winFileIni);
    windowsIni.ConfirmDelete = profile::GetPrivateProfileInt("Settings", "ConfirmDelete", 1, file);
    windowsIni.ConfirmSubDel = profile::GetPrivateProfileInt("Settings", "ConfirmSubDel", 1, file);
    windowsIni.ConfirmReplace =
        profile::GetPrivateProfileInt("Settings", "ConfirmReplace", 1, file);
}

bool Store::SaveSettings(const QString& lastDirectory, const WindowPlacement& placement) {
    bool ok = WriteIniText(kMain, "lp", lastDirectory);
    ok = WriteIniText(kMain, "Init", BuildInitString(init, placement)) && ok;
    for (const auto& [key, value] : WindowSizeValues(windowSize)) {
        ok = WriteIniText(kMain, key, value) && ok;
    }
    ok = WriteIniText(kMain, "dV", BuildVolumeString(volumes)) && ok;
    ok = WriteIniText(kBatch, "Prefix", batch.Prefix) && ok;
    ok = WriteIniText(kBatch, "Suffix", batch.Suffix) && ok;
    ok = WriteIniText(kBatch, "Start", QString::number(batch.Start)) && ok;
    ok = WriteIniText(kBatch, "Increment", QString::number(batch.Increment)) && ok;
    ok = WriteIniText(kBatch, "Init", batch.Init) && ok;
    return ok;
}

bool Store::SaveWinFileSettings() {
    const std::string file = Utf8(IniPath("WINFILE.INI"));
    bool ok = true;
    for (const auto& [key, value] : {std::pair{"ConfirmDelete", windowsIni.ConfirmDelete},
                                     std::pair{"ConfirmSubDel", windowsIni.ConfirmSubDel},
                                     std::pair{"ConfirmReplace", windowsIni.ConfirmReplace}}) {
        const std::string number = std::to_string(value);
        ok = profile::WritePrivateProfileString("Settings", std::string_view(key),
                                                std::string_view(number), file) &&
             ok;
    }
    return ok;
}

UserProgram SplitProgramValue(const QString& value) {
    const qsizetype separator = value.indexOf(kProgramSeparator);
    if (separator < 0) {
        return {value, QString()};
    }
    return {value.left(separator), value.mid(separator + 1)};
}

QString LastDirectoryToStore(const QString& currentDir, bool onFixedVolume,
                             const QString& windowsDir) {
    return onFixedVolume ? currentDir : windowsDir;
}

} // namespace kv::settings
