#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace kv::media {

// Units of length, start and position of an open device.
enum class MciTimeFormat { Milliseconds, Frames, Samples, Bytes };

// What a device is doing, reported as the lower-case words of a mode query.
enum class MciMode { NotReady, Stopped, Playing, Paused, Seeking, Open };

// Error values of the control: 0 for success, else the multimedia system's error numbers.
namespace mcierr {
inline constexpr int kNone = 0;
inline constexpr int kInvalidDeviceId = 257; // no device is open
inline constexpr int kUnrecognizedKeyword = 259;
inline constexpr int kUnrecognizedCommand = 261;
inline constexpr int kMissingCommandString = 267;
inline constexpr int kMissingParameter = 273;
inline constexpr int kUnsupportedFunction = 274; // the device type has no such item
inline constexpr int kFileNotFound = 275;
inline constexpr int kDeviceNotReady = 276; // no playback engine can carry the command out
inline constexpr int kExtensionNotFound = 281;
inline constexpr int kOutOfRange = 282;
inline constexpr int kBadTimeFormat = 293;
inline constexpr int kInvalidFile = 296; // the file is not one the device reads
inline constexpr int kNoInteger = 312;
inline constexpr int kWaveOutputsUnsuitable = 326; // no wave output opens here
inline constexpr int kSeqNoMidiPresent = 343;      // no MIDI output opens here
} // namespace mcierr

// The control's text for an error value ("" for 0).
QString MciErrorText(int error);

QString MciModeWord(MciMode mode);
QString MciTimeFormatWord(MciTimeFormat format);
// "milliseconds" (or "ms"), "frames", "samples", "bytes"; nothing for any other word.
std::optional<MciTimeFormat> ParseMciTimeFormat(const QString& word);

// One command text split into lower-case words; the "wait" and "notify" flags at the end are
// dropped because the control always completes a command before it returns.
QStringList MciWords(const QString& command);

// A whole decimal number as a command gives it ("seek to 120"); nothing for other text.
std::optional<std::int64_t> ParseMciNumber(const QString& word);

} // namespace kv::media
