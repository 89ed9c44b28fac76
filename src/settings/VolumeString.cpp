/*
 * Converts between the packed volume text and four numbers, three digits each, in the order video,
 * wave, MIDI, movie; reading and writing must keep the same order.
 */
#include "settings/VolumeString.h"

#include <algorithm>

namespace kv::settings {

bool ApplyVolumeString(const QString& text, Volumes* volumes) {
    if (text.size() < 12) {
        return false;
    }
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const QStringView field = QStringView(text).mid(i * 3, 3);
        for (const QChar c : field) {
            // toInt alone would accept a sign, so "-50" has to be turned away here.
            if (c < '0' || c > '9') {
                return false;
            }
        }
        values[i] = field.toInt(&ok);
        if (!ok) {
            return false;
        }
    }
    // Stored only after all four fields have parsed, so a bad last field changes nothing.
    volumes->VideoVolume = values[0];
    volumes->WaveVolume = values[1];
    volumes->MidiVolume = values[2];
    volumes->MovieVolume = std::min(values[3], 256);
    return true;
}

QString BuildVolumeString(const Volumes& volumes) {
    QString text;
    for (int value :
         {volumes.VideoVolume, volumes.WaveVolume, volumes.MidiVolume, volumes.MovieVolume}) {
        // 7 becomes "007" and 1000 becomes "999".
        text += QString("%1").arg(std::clamp(value, 0, 999), 3, 10, QChar('0'));
    }
    return text;
}

} // namespace kv::settings
