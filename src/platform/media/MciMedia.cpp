#include "platform/media/MciMedia.h"

#include "platform/formats/core/MediaExtensions.h"

#include <cmath>
#include <sys/stat.h>

namespace kv::media {

namespace {

std::int64_t Clamp64(std::uint64_t value) {
    return value > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX
                                                         : static_cast<std::int64_t>(value);
}

// value × numerator ÷ denominator, rounded, without overflow; 0 for a zero denominator.
std::int64_t Scale(std::int64_t value, std::int64_t numerator, std::int64_t denominator) {
    if (denominator == 0) {
        return 0;
    }
    const long double scaled = static_cast<long double>(value) * numerator / denominator;
    if (scaled >= static_cast<long double>(INT64_MAX)) {
        return INT64_MAX;
    }
    if (scaled <= static_cast<long double>(INT64_MIN)) {
        return INT64_MIN;
    }
    return std::llroundl(scaled);
}

QString Number(std::int64_t value) {
    return QString::number(value);
}

} // namespace

std::optional<MciDeviceType> DeviceTypeForFile(const QByteArray& path) {
    // Long spellings (".wave", ".midi") open like their type.
    const QByteArray name = path.sliced(path.lastIndexOf('/') + 1);
    const qsizetype dot = name.lastIndexOf('.');
    const std::string type = formats::CanonicalExtension(
        dot < 0 ? std::string_view()
                : std::string_view(name.constData() + dot + 1,
                                   static_cast<std::size_t>(name.size() - dot - 1)));
    if (type == "WAV") {
        return MciDeviceType::WaveAudio;
    }
    if (type == "MID" || type == "RMI") {
        return MciDeviceType::Sequencer;
    }
    if (type == "AVI") {
        return MciDeviceType::DigitalVideo;
    }
    return std::nullopt;
}

MciMedia::OpenResult MciMedia::Open(const QByteArray& path) {
    OpenResult result;
    const std::optional<MciDeviceType> type = DeviceTypeForFile(path);
    if (!type) {
        result.error = mcierr::kExtensionNotFound;
        return result;
    }
    std::string reason;
    const auto source = formats::FileSource::Open(path.toStdString(), &reason);
    if (!source) {
        struct stat st {};
        result.error =
            ::stat(path.constData(), &st) == 0 ? mcierr::kInvalidFile : mcierr::kFileNotFound;
        result.reason = reason;
        return result;
    }
    return Open(*type, *source);
}

MciMedia::OpenResult MciMedia::Open(MciDeviceType type, const formats::ByteSource& source) {
    OpenResult result;
    MciMedia media;
    media.type_ = type;
    switch (type) {
    case MciDeviceType::WaveAudio: {
        formats::WaveReadResult read = formats::ReadWaveFile(source);
        if (!read.ok()) {
            result.reason = read.error;
        } else if (read.file.format.channels == 0 || read.file.format.samplesPerSec == 0) {
            // A device cannot be set up for a format without channels or rate.
            result.reason = "the format has no channels or no sample rate";
        } else {
            media.facts_ = std::move(read.file);
        }
        break;
    }
    case MciDeviceType::Sequencer: {
        formats::MidiReadResult read = formats::ReadMidiFile(source);
        if (!read.ok()) {
            result.reason = read.error;
        } else {
            media.facts_ = std::move(read.file);
        }
        break;
    }
    case MciDeviceType::DigitalVideo: {
        formats::AviReadResult read = formats::OpenAviFile(source);
        if (!read.ok()) {
            result.reason = read.error.empty() ? "not an AVI file" : read.error;
        } else {
            media.facts_ = std::move(read.file);
        }
        break;
    }
    }
    if (!result.reason.empty()) {
        result.error = mcierr::kInvalidFile;
        return result;
    }
    result.media = std::move(media);
    return result;
}

const formats::AviStream* MciMedia::VideoStream() const {
    if (const formats::AviFile* avi = Avi()) {
        for (const formats::AviStream& stream : avi->streams) {
            if (stream.IsVideo()) {
                return &stream;
            }
        }
    }
    return nullptr;
}

bool MciMedia::Uses(MciTimeFormat format) const {
    switch (type_) {
    case MciDeviceType::WaveAudio:
        return format != MciTimeFormat::Frames;
    case MciDeviceType::Sequencer:
        return format == MciTimeFormat::Milliseconds;
    case MciDeviceType::DigitalVideo:
        return format == MciTimeFormat::Milliseconds || format == MciTimeFormat::Frames;
    }
    return false;
}

std::int64_t MciMedia::Length(MciTimeFormat format) const {
    if (const formats::WaveFile* wave = Wave()) {
        switch (format) {
        case MciTimeFormat::Milliseconds:
            return Clamp64(wave->LengthMilliseconds());
        case MciTimeFormat::Samples:
            return Clamp64(wave->Samples());
        case MciTimeFormat::Bytes:
            return Clamp64(wave->dataBytes);
        case MciTimeFormat::Frames:
            return 0;
        }
    }
    if (const formats::MidiFile* midi = Midi()) {
        return format == MciTimeFormat::Milliseconds ? Clamp64(midi->durationMs) : 0;
    }
    if (const formats::AviFile* avi = Avi()) {
        if (const formats::AviStream* video = VideoStream()) {
            if (format == MciTimeFormat::Frames) {
                return video->Length();
            }
            return video->SampleToTime(video->Start() + video->Length()) -
                   video->SampleToTime(video->Start());
        }
        // Without a video stream the main header's frames still time the file.
        const std::int64_t frames = avi->mainHeader.totalFrames;
        if (format == MciTimeFormat::Frames) {
            return frames;
        }
        return Scale(frames, avi->mainHeader.microSecPerFrame, 1000);
    }
    return 0;
}

std::int64_t MciMedia::Start(MciTimeFormat format) const {
    if (const formats::AviStream* video = VideoStream()) {
        return format == MciTimeFormat::Frames ? video->Start()
                                               : video->SampleToTime(video->Start());
    }
    return 0;
}

std::int64_t MciMedia::Convert(std::int64_t position, MciTimeFormat from, MciTimeFormat to) const {
    if (from == to) {
        return position;
    }
    // Scaled over the whole media, so that start and end land exactly on start and end.
    return Start(to) + Scale(position - Start(from), Length(to), Length(from));
}

std::int64_t MciMedia::FrameRateThousandths() const {
    if (const formats::AviStream* video = VideoStream()) {
        return Scale(video->info.rate, 1000, video->info.scale);
    }
    if (const formats::AviFile* avi = Avi()) {
        return Scale(1'000'000'000, 1, avi->mainHeader.microSecPerFrame);
    }
    return 0;
}

std::int64_t MciMedia::TempoAtStart() const {
    const formats::MidiFile* midi = Midi();
    if (!midi) {
        return 0;
    }
    if (midi->IsSmpte()) {
        return midi->SmpteFramesPerSecond();
    }
    const std::uint32_t tempo = midi->tempoMap.empty()
                                    ? formats::MidiFile::kDefaultTempo
                                    : midi->tempoMap.front().microsecondsPerQuarter;
    return Scale(60'000'000, 1, tempo);
}

QString MciMedia::StatusItem(const QString& item, int& error) const {
    error = mcierr::kNone;
    const formats::WaveFile* wave = Wave();
    const bool waveItem = item == u"samplespersec" || item == u"alignment" ||
                          item == u"bitspersample" || item == u"bytespersec" ||
                          item == u"channels" || item == u"format tag";
    if (waveItem) {
        if (!wave) {
            error = mcierr::kUnsupportedFunction;
            return QString();
        }
        const formats::WaveFormat& f = wave->format;
        if (item == u"samplespersec") {
            return Number(f.samplesPerSec);
        }
        if (item == u"alignment") {
            return Number(f.blockAlign);
        }
        if (item == u"bitspersample") {
            return Number(f.bitsPerSample);
        }
        if (item == u"bytespersec") {
            return Number(f.avgBytesPerSec);
        }
        if (item == u"channels") {
            return Number(f.channels);
        }
        // An extensible record answers with the tag its sub-format stands for, so a 24-bit
        // PCM file reads as PCM with its bits instead of as an unknown format.
        const std::uint16_t tag = f.EffectiveTag();
        return tag == formats::WaveFormat::kPcm ? QStringLiteral("pcm") : Number(tag);
    }
    if (item == u"number of tracks") {
        // A sequence reports the tracks of its file; wave and video have one.
        const formats::MidiFile* midi = Midi();
        return Number(midi ? static_cast<std::int64_t>(midi->tracks.size()) : 1);
    }
    if (item == u"tempo") {
        if (!Midi()) {
            error = mcierr::kUnsupportedFunction;
            return QString();
        }
        return Number(TempoAtStart());
    }
    if (item == u"frame rate" || item == u"nominal frame rate") {
        if (!Avi()) {
            error = mcierr::kUnsupportedFunction;
            return QString();
        }
        return Number(FrameRateThousandths());
    }
    error = mcierr::kUnrecognizedKeyword;
    return QString();
}

} // namespace kv::media
