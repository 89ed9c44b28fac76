#pragma once

#include "platform/formats/avi/AviReader.h"
#include "platform/formats/midi/MidiReader.h"
#include "platform/formats/wav/WavReader.h"
#include "platform/media/MciStrings.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace kv::media {

enum class MciDeviceType { WaveAudio, Sequencer, DigitalVideo };

// The device type that plays a file, chosen by its extension as the multimedia system did:
// WAV wave audio, MID and RMI the sequencer, AVI digital video.
std::optional<MciDeviceType> DeviceTypeForFile(const QByteArray& path);

// The facts of one open file, read by the project's readers, in every time format its device
// type uses. Positions convert between formats so that start and end map exactly.
class MciMedia {
public:
    struct OpenResult;
    // Reads `path` for its device type; a rejected file gives the control's error value and a
    // reason from the reader.
    static OpenResult Open(const QByteArray& path);
    static OpenResult Open(MciDeviceType type, const formats::ByteSource& source);

    MciDeviceType Type() const { return type_; }
    bool Uses(MciTimeFormat format) const;
    std::int64_t Length(MciTimeFormat format) const;
    std::int64_t Start(MciTimeFormat format) const;
    std::int64_t Convert(std::int64_t position, MciTimeFormat from, MciTimeFormat to) const;

    // The reply of "status <item>" for the items that come from the file; `error` gets
    // kUnrecognizedKeyword for an unknown item and kUnsupportedFunction for one that this
    // device type lacks.
    QString StatusItem(const QString& item, int& error) const;

    const formats::WaveFile* Wave() const { return std::get_if<formats::WaveFile>(&facts_); }
    const formats::MidiFile* Midi() const { return std::get_if<formats::MidiFile>(&facts_); }
    const formats::AviFile* Avi() const { return std::get_if<formats::AviFile>(&facts_); }
    // The first video stream of an AVI file, or null.
    const formats::AviStream* VideoStream() const;
    // Video frames per second times 1000, rounded; 0 without a frame rate.
    std::int64_t FrameRateThousandths() const;
    // MIDI tempo at the start: quarter notes per minute, or frames per second for SMPTE timing.
    std::int64_t TempoAtStart() const;

private:
    MciDeviceType type_ = MciDeviceType::WaveAudio;
    std::variant<formats::WaveFile, formats::MidiFile, formats::AviFile> facts_;
};

struct MciMedia::OpenResult {
    std::optional<MciMedia> media;
    int error = mcierr::kNone;
    std::string reason; // what the reader said, for the error text
};

} // namespace kv::media
