#pragma once

#include <QString>

namespace kv::settings {

// The remembered volumes of the program's own volume controls, packed in [MAIN] dV.
struct Volumes {
    int VideoVolume = 500; // 0-1000
    int WaveVolume = 500;  // 0-1000
    int MidiVolume = 500;  // 0-1000, kept and written back
    int MovieVolume = 150; // 0-256

    bool operator==(const Volumes&) const = default;
};

inline const QString kDefaultVolumeString = QStringLiteral("500500500150");

// Four three-digit fields. Returns false, leaving `volumes` as it was, when a field is not a
// number.
bool ApplyVolumeString(const QString& text, Volumes* volumes);

// Each volume clamped to 0-999 so "000" keeps three digits and the fields never shift.
QString BuildVolumeString(const Volumes& volumes);

} // namespace kv::settings
