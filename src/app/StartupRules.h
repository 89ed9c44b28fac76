#pragma once

#include "app/Session.h"
#include "platform/media/MovieEngineCheck.h"

#include <QString>
#include <vector>

namespace kv::app {

// 1440 twips to the inch over the screen's logical dots per inch (0 dots gives 15).
int TwipsPerPixel(double logicalDpi);

// The program is laid out for 15 twips per pixel (96 dots per inch) only.
bool RefusesLargeFonts(int twipsPerPixelX, int twipsPerPixelY);
QString LargeFontsMessage();

struct Message {
    QString title;
    QString text;
    int style = 0;
};

// The messages the movie engine's start-up asks for (none when it started and plays movies).
std::vector<Message> QuickTimeInitializationMessages(const media::MovieEngineStatus& status);

// "I have a problem loading: Error n" and the help hint.
QString LoadProblemMessage(int errorNumber);

// Told at start when VI95.INI exists but cannot be read: the run goes on with the defaults.
QString SettingsUnreadableMessage(const QString& file, const QString& reason);
// Told at exit when the settings were not saved whole; empty when they were.
QString SettingsSaveMessage(const settings::SaveReport& report);
// The same for standard error, one line per fault, each naming the file.
QStringList SettingsSaveErrorLines(const settings::SaveReport& report);

// The start window is 128 pixels plus a frame allowance high on Win95, else 150.
int StartWindowHeight(settings::WindowsKind kind, int frameAllowance);

} // namespace kv::app
