/*
 * Converts between a string of digits at fixed positions and `InitOptions`. Reading is driven by
 * the `kFields` table, while writing relies on the order in which BuildInitString appends its
 * parts, so a changed position has to be changed in both. Reading is all or nothing: one field
 * that does not convert rejects the text, and the default string is parsed in its place.
 */
#include "settings/InitOptions.h"

#include <algorithm>
#include <array>

namespace kv::settings {

namespace {

// Tells where a value stands, how large it may be and which member takes it; the pointer to member
// lets one loop fill them all. {15, 2, 99} reads characters 15 and 16, so "04" there gives
// `imageSeconds` 4.
struct Field {
    int position; // 1-based
    int length;
    int maximum;
    int InitOptions::*member;
};

// Position 2 is not used and has no member; it is checked as a digit like the rest.
const std::array<Field, 27> kFields = {{
    {1, 1, 1, &InitOptions::flagA},
    {3, 1, 1, &InitOptions::flagB},
    {4, 1, 1, &InitOptions::flagC},
    {5, 1, 1, &InitOptions::flagD},
    {6, 1, 1, &InitOptions::programSounds},
    {7, 1, 1, &InitOptions::flagF},
    {8, 1, 1, &InitOptions::animationView},
    {9, 1, 2, &InitOptions::imageView},
    {10, 1, 2, &InitOptions::videoView},
    {11, 1, 1, &InitOptions::soundView},
    {12, 1, 1, &InitOptions::animLoadIntoMemory},
    {13, 1, 1, &InitOptions::animColourCycling},
    {14, 1, 1, &InitOptions::animUseAllColours},
    {15, 2, 99, &InitOptions::imageSeconds},
    {17, 2, 99, &InitOptions::videoPlays},
    {19, 2, 99, &InitOptions::animationPlays},
    {21, 2, 99, &InitOptions::midiPlays},
    {23, 2, 99, &InitOptions::wavePlays},
    {25, 1, 3, &InitOptions::ditherMethod},
    {26, 1, 4, &InitOptions::colourReduction},
    {27, 1, 3, &InitOptions::colourIncrease},
    {28, 5, 99999, &InitOptions::windowTop},
    {33, 5, 99999, &InitOptions::windowLeft},
    {38, 1, 1, &InitOptions::hoverTips},
    {39, 1, 2, &InitOptions::fullScreenStillSize},
    {40, 1, 2, &InitOptions::fullScreenVideoSize},
    {41, 1, 2, &InitOptions::fullScreenBackground},
}};

// Digits only: a blank, a sign or a letter makes the field not convert.
bool ParseDigits(QStringView text, int* value) {
    // An empty piece would otherwise pass as 0. `value` is written only when the whole piece
    // converted, and with at most five digits per field the number stays far within an int.
    if (text.isEmpty()) {
        return false;
    }
    int number = 0;
    for (const QChar c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        number = number * 10 + (c.unicode() - '0');
    }
    *value = number;
    return true;
}

bool TryParse(const QString& text, InitOptions* options) {
    // Only a shorter text is refused; characters after position 42 are ignored.
    if (text.size() < kInitLength) {
        return false;
    }
    // Values are collected in a local copy, so `options` stays as it was when a later field fails.
    InitOptions parsed;
    for (const Field& field : kFields) {
        int value = 0;
        if (!ParseDigits(QStringView(text).mid(field.position - 1, field.length), &value) ||
            value > field.maximum) {
            return false;
        }
        parsed.*field.member = value;
    }
    int ignored = 0;
    // The two positions that `kFields` leaves out: index 1 is position 2, index 41 is position 42.
    if (!ParseDigits(QStringView(text).mid(1, 1), &ignored) ||
        !ParseDigits(QStringView(text).mid(41, 1), &parsed.continuousAutoPlay) ||
        parsed.continuousAutoPlay > 1) {
        return false;
    }
    *options = parsed;
    return true;
}

QString Digits(int value, int width) {
    // Limits the value to what the width can hold and pads with zeros: 7 in width 2 gives "07",
    // 150 gives "99", -3 gives "00". A longer piece would shift every position after it. Widths
    // other than 1 and 2 take the five-digit limit.
    return QString("%1").arg(std::clamp(value, 0, width == 1 ? 9 : (width == 2 ? 99 : 99999)),
                             width, 10, QChar('0'));
}

} // namespace

InitOptions ParseInitString(const QString& text, bool* usedDefault) {
    InitOptions options;
    const bool parsed = TryParse(text, &options);
    if (!parsed) {
        // TryParse has left `options` untouched here, so the default string fills it completely.
        TryParse(kDefaultInitString, &options);
    }
    if (usedDefault) {
        *usedDefault = !parsed;
    }
    return options;
}

QString BuildInitString(const InitOptions& o, const WindowPlacement& placement) {
    QString text;
    // The parts appended below are 1 + 1 + 12 + 10 + 3 + 10 + 5 = 42 characters, the length
    // TryParse asks for.
    text.reserve(kInitLength);
    text += Digits(o.flagA, 1);
    text += '0';
    for (int flag : {o.flagB, o.flagC, o.flagD, o.programSounds, o.flagF, o.animationView,
                     o.imageView, o.videoView, o.soundView, o.animLoadIntoMemory,
                     o.animColourCycling, o.animUseAllColours}) {
        text += Digits(flag, 1);
    }
    for (int seconds : {o.imageSeconds, o.videoPlays, o.animationPlays, o.midiPlays, o.wavePlays}) {
        text += Digits(seconds, 2);
    }
    text += Digits(o.ditherMethod, 1);
    text += Digits(o.colourReduction, 1);
    text += Digits(o.colourIncrease, 1);
    // A window that is not normal stores ten zeros, which keep positions 28 to 37 occupied and
    // read back as 0, 0.
    if (placement.normal) {
        text += Digits(std::max(placement.topPixels, 0), 5);
        text += Digits(std::max(placement.leftPixels, 0), 5);
    } else {
        text += QStringLiteral("0000000000");
    }
    for (int flag : {o.hoverTips, o.fullScreenStillSize, o.fullScreenVideoSize,
                     o.fullScreenBackground, o.continuousAutoPlay}) {
        text += Digits(flag, 1);
    }
    return text;
}

} // namespace kv::settings
