#include "info/VideoInfo.h"

#include "common/QStringPrinting.h"
#include "fixtures/RiffFixtures.h"
#include "info/CodecNames.h"
#include "info/InfoPanel.h"
#include "platform/formats/core/ByteSource.h"
#include "support/TestDir.h"

#include <QLabel>
#include <QSlider>
#include <gtest/gtest.h>

namespace {

using namespace kv::info;
using kv::test::AviLayout;
using kv::test::AviStreamLayout;
using kv::test::Bytes;

// The text fills the "Driver: " line of a sound block. The flag turns the loop slider off when
// true, so tests using this context expect it enabled.
const VideoInfoContext kContext{QStringLiteral("Kestrel Wave Out"), false};

// Uses EXPECT because ASSERT cannot return from a function that has a result; after a failure the
// test goes on with whatever file the reader left. The source ends with this call, so callers work
// from the parsed fields alone.
kv::formats::AviFile Read(const Bytes& bytes) {
    const kv::formats::MemorySource source(bytes);
    kv::formats::AviReadResult read = kv::formats::OpenAviFile(source);
    EXPECT_TRUE(read.ok()) << read.error;
    return read.file;
}

// A Cinepak stream stored in lower case, 320 x 240 at 24 bits, 30 frames at 10 a second
// with a key frame every 15, and a second of 22.05 kHz 8-bit mono sound.
AviLayout CinepakWithSound() {
    AviLayout layout;
    // 100,000 microseconds a frame is 10 frames a second, in step with the stream's own rate
    // below.
    layout.microSecPerFrame = 100'000;
    // Shown as the data rate: 123,456 bytes a second reads 123.5k/sec.
    layout.maxBytesPerSec = 123'456;
    AviStreamLayout video = kv::test::VideoStream("cvid", kv::test::FourCC("cvid"));
    video.rate = 10;
    video.name = "Main Video";
    layout.streams.push_back(video);
    // 44,100 one-byte samples at 22,050 a second last two seconds, the duration the sound block
    // must show.
    layout.streams.push_back(kv::test::AudioStream(kv::test::WaveFormatOf(1, 1, 22050, 8), 44100));
    layout.index = kv::test::VideoIndex(30, 15);
    return layout;
}

// Collects the block without the common lines before it. The last line is included, because
// InfoLastLine is an index and not a count.
QStringList Shown(const InfoLines& lines, int from = 6) {
    QStringList shown;
    for (int i = from; i <= lines.InfoLastLine; ++i) {
        shown << lines.Line(i);
    }
    return shown;
}

TEST(VideoInfo, VideoAndSoundStreamsEachWriteTheirBlock) {
    InfoLines lines;
    const VideoInfoResult result =
        ShowVideoInfo(lines, Read(BuildAvi(CinepakWithSound())), kContext);
    const QStringList expected = {
        QStringLiteral("Stream #0: \t\tMain Video #1"),
        QStringLiteral("Video Format: \t\tSuperMac(TM) Cinepak Codec"),
        QStringLiteral("Video: \t\t\t(cvid)  320 x 240 x 24 Bit"),
        QStringLiteral("Type: \t\t\tAudio/Visual Interleaved"),
        QStringLiteral("Video Length: \t\t30 Frames, 3.000 sec. (0.05 min.)"),
        QStringLiteral("Data Rate: \t\t123.5k/sec"),
        QStringLiteral("Frames/sec: \t\t10.000 fps"),
        QStringLiteral("Keyframe: \t\tevery 15 frame(s)"),
        QStringLiteral("Frame Size: \t\t230.4k"),
        QStringLiteral("Compression Quality: \tN/A"),
        QString(),
        QStringLiteral("Stream #1: \t\tAudio #1"),
        QStringLiteral("Wave Format: \t\tPCM"),
        QStringLiteral("Attributes: \t\t22.050 kHz, 8 Bit Mono"),
        QStringLiteral("Driver: \t\t\tKestrel Wave Out"),
        QStringLiteral("Total Samples: \t\t44,100"),
        QStringLiteral("Ave. Bytes/sec: \t\t22,050"),
        QStringLiteral("Duration: \t\t\t2.000 seconds (0.03 minutes)"),
        QStringLiteral("Channels: \t\t1"),
        QStringLiteral("Audio Data Size: \t\t44,100 bytes"),
        QStringLiteral("Block Alignment \t\t1"),
        QString(),
        QStringLiteral("Total Streams: \t\t2"),
    };
    EXPECT_EQ(Shown(lines), expected);
    EXPECT_EQ(lines.InfoLastLine, 28);
    EXPECT_EQ(result.outcome.heading, QStringLiteral("Digital Video Information"));
    EXPECT_EQ(result.outcome.settings, SettingsAreaState::TimedMediaSettings);
    EXPECT_TRUE(result.outcome.loopSliderEnabled);
    EXPECT_EQ(result.AudioStreamCount, 1);
    // A single sound stream leaves nothing to choose from, so the menu stays empty.
    EXPECT_TRUE(result.streamMenu.empty());
}

TEST(VideoInfo, CodecsAreNamedFromTheTableOrByTheirOwnCode) {
    // The compression values 0, 1 and 2 are plain numbers, not four characters: 0 is printed as it
    // is, while 1 and 2 share one name and the text "RLE". Known codes match in either case but
    // are shown as stored, as "msvc" and "CRAM" are. A code without a table entry, such as "MJPG",
    // serves as its own name.
    const struct {
        std::uint32_t compression;
        const char* name;
        const char* video; // the start of the "Video: " value
    } cases[] = {
        {0, "Uncompressed", "(0)  320"},
        {1, "Run-Length Encoding", "(RLE)  320"},
        {2, "Run-Length Encoding", "(RLE)  320"},
        {kv::test::FourCC("CRAM"), "Microsoft Video 1", "(CRAM)  320"},
        {kv::test::FourCC("msvc"), "Microsoft Video 1", "(msvc)  320"},
        {kv::test::FourCC("MRLE"), "Microsoft Run-Length Encoding", "(MRLE)  320"},
        {kv::test::FourCC("JPEG"), "Texas Instruments\u00AE JPEG format for images", "(JPEG)  320"},
        {kv::test::FourCC("CVID"), "SuperMac(TM) Cinepak Codec", "(CVID)  320"},
        {kv::test::FourCC("YUV9"), "Intel\u00AE 411 YUV Video format", "(YUV9)  320"},
        {kv::test::FourCC("RT21"), "Intel\u00AE Indeo(TM) 2.1 Video format", "(RT21)  320"},
        {kv::test::FourCC("iv31"), "Intel\u00AE Indeo(TM) 3.0 Video format", "(iv31)  320"},
        {kv::test::FourCC("DIVX"), "DIVX", "(DIVX)  320"},
        {kv::test::FourCC("MJPG"), "MJPG", "(MJPG)  320"},
    };
    for (const auto& c : cases) {
        AviLayout layout;
        // The stream handler is blank, so the name can only come from the compression field of the
        // bitmap header.
        layout.streams.push_back(kv::test::VideoStream("    ", c.compression));
        layout.index = kv::test::VideoIndex(30, 1);
        InfoLines lines;
        ShowVideoInfo(lines, Read(BuildAvi(layout)), kContext);
        // Some names hold a registered sign, so they are decoded as UTF-8; Latin-1 would split the
        // sign into two characters.
        EXPECT_EQ(lines.Line(7), QStringLiteral("Video Format: \t\t") + QString::fromUtf8(c.name))
            << c.compression;
        EXPECT_TRUE(
            lines.Line(8).startsWith(QStringLiteral("Video: \t\t\t") + QString::fromUtf8(c.video)))
            << lines.Line(8).toStdString();
        // The lookup is also called on its own, to tie the displayed name to the table.
        EXPECT_EQ(VideoCodecOf(c.compression).name, QString::fromUtf8(c.name));
    }
}

TEST(VideoInfo, TopDownBitmapShowsItsHeight) {
    // A negative height in a bitmap header means the rows run from top to bottom. Only the sign
    // differs, so both files must show 120.
    for (const int height : {120, -120}) {
        AviLayout layout = CinepakWithSound();
        layout.streams[0] = kv::test::VideoStream("DIB ", 1, 160, height, 24);
        InfoLines lines;
        ShowVideoInfo(lines, Read(BuildAvi(layout)), kContext);
        EXPECT_EQ(lines.Line(8), QStringLiteral("Video: \t\t\t(RLE)  160 x 120 x 24 Bit"))
            << height;
    }
}

TEST(VideoInfo, KeyFrameQualityAndFrameSizeLines) {
    // The interval is the distance from the first key frame to the next. With 30 frames, a spacing
    // of 30 leaves no second one, just as 1000 does, and gives -1. Quality is in hundredths of a
    // percent, so 7550 reads 75.50%, while -1 and 0 read N/A. Frame sizes are in thousands of
    // bytes: 999 rounds to 1.0k, and 0 reads N/A.
    const struct {
        int keyEvery;
        std::int32_t quality;
        std::uint32_t sizeImage;
        const char* keyframe;
        // The underscore keeps this expected text apart from the numeric quality above.
        const char* quality_;
        const char* frameSize;
    } cases[] = {
        // Only the first frame is a key frame: no next one after frame 1.
        {1000, -1, 230'400, "every -1 frame(s)", "N/A", "230.4k"},
        {1, 0, 0, "every 1 frame(s)", "N/A", "N/A"},
        {10, 7550, 999, "every 10 frame(s)", "75.50%", "1.0k"},
        {30, 10'000, 1'234'567, "every -1 frame(s)", "100.00%", "1,234.6k"},
    };
    for (const auto& c : cases) {
        AviLayout layout;
        AviStreamLayout video = kv::test::VideoStream("cvid", kv::test::FourCC("cvid"));
        video.quality = c.quality;
        // The frame size line is taken from this header field and not worked out from width,
        // height and depth: each case has the same dimensions and a different result.
        video.format =
            kv::test::BitmapHeaderBytes(320, 240, 24, kv::test::FourCC("cvid"), c.sizeImage);
        layout.streams.push_back(video);
        layout.index = kv::test::VideoIndex(30, c.keyEvery);
        InfoLines lines;
        ShowVideoInfo(lines, Read(BuildAvi(layout)), kContext);
        EXPECT_EQ(lines.Line(13),
                  QStringLiteral("Keyframe: \t\t") + QString::fromLatin1(c.keyframe));
        EXPECT_EQ(lines.Line(14),
                  QStringLiteral("Frame Size: \t\t") + QString::fromLatin1(c.frameSize));
        EXPECT_EQ(lines.Line(15),
                  QStringLiteral("Compression Quality: \t") + QString::fromLatin1(c.quality_));
    }
}

// Covers the two ways streams are counted, by place in the file and by sound stream, and the menu
// built from the second.
TEST(VideoInfo, ThreeSoundStreamsGiveTheStreamMenuItemsTwoAndThree) {
    AviLayout layout;
    layout.streams.push_back(kv::test::VideoStream("cvid", kv::test::FourCC("cvid")));
    AviStreamLayout text;
    text.type = "txts";
    text.handler = "    ";
    text.format = Bytes(8, 0);
    for (int i = 0; i < 3; ++i) {
        AviStreamLayout sound =
            kv::test::AudioStream(kv::test::WaveFormatOf(1, 2, 44100, 16), 44100);
        // "English" in a stream's name is put before "Audio" in its title. "Music" adds nothing,
        // so the first and third streams are titled by number alone.
        sound.name = i == 1 ? "English dialogue" : "Music";
        layout.streams.push_back(sound);
        // Placing the text stream after the first sound makes the two counts drift apart: the
        // sounds are streams 1, 3 and 4 of the file but numbers 1, 2 and 3 among the sounds.
        if (i == 0) {
            layout.streams.push_back(text); // counts in the numbers, writes nothing
        }
    }
    layout.index = kv::test::VideoIndex(30, 15);
    InfoLines lines;
    const VideoInfoResult result =
        ShowVideoInfo(lines, Read(BuildAvi(layout)), {QStringLiteral("Out"), true});

    EXPECT_EQ(result.AudioStreamCount, 3);
    // The menu leaves out the first sound stream. Tags and captions use the count among sound
    // streams, so the entry with tag 2 belongs to stream 3 of the file. The ASSERT guards the
    // indexing that follows.
    ASSERT_EQ(result.streamMenu.size(), 2u);
    EXPECT_EQ(result.streamMenu[0].tag, 2);
    EXPECT_EQ(result.streamMenu[0].caption, QStringLiteral("Stream 2"));
    EXPECT_EQ(result.streamMenu[1].tag, 3);
    EXPECT_EQ(result.streamMenu[1].caption, QStringLiteral("Stream 3"));
    // The context passed in this test has its flag set, which disables the slider.
    EXPECT_FALSE(result.outcome.loopSliderEnabled);

    // Video 6..15, separator 16; each sound block is nine lines, the block alignment and a
    // separator: 17..27, 28..38, 39..49; then the total.
    EXPECT_EQ(lines.Line(17), QStringLiteral("Stream #1: \t\tAudio #1"));
    EXPECT_EQ(lines.Line(19), QStringLiteral("Attributes: \t\t44.100 kHz, 16 Bit Stereo"));
    // Two channels of 16 bits make 4 bytes for each sample frame.
    EXPECT_EQ(lines.Line(26), QStringLiteral("Block Alignment \t\t4"));
    EXPECT_EQ(lines.Line(27), QString());
    EXPECT_EQ(lines.Line(28), QStringLiteral("Stream #3: \t\tEnglish Audio #2"));
    EXPECT_EQ(lines.Line(39), QStringLiteral("Stream #4: \t\tAudio #3"));
    EXPECT_EQ(lines.Line(49), QString());
    // The text stream writes no block but is still counted: one video, three sounds and one text
    // make 5.
    EXPECT_EQ(lines.Line(50), QStringLiteral("Total Streams: \t\t5"));
    EXPECT_EQ(lines.InfoLastLine, 50);
}

TEST(VideoInfo, ZeroRatesAndScalesGiveZeroNotInfinity) {
    // Scale and rate are each a divisor in one direction, seconds per frame or frames per second,
    // so each is zeroed alone and then both together.
    for (const auto& [scale, rate] : {std::pair{0u, 15u}, std::pair{1u, 0u}, std::pair{0u, 0u}}) {
        AviLayout layout;
        layout.microSecPerFrame = 0; // the video stream gives the time base
        AviStreamLayout video = kv::test::VideoStream("cvid", kv::test::FourCC("cvid"));
        video.scale = scale;
        video.rate = rate;
        layout.streams.push_back(video);
        // Channels, sample rate, block alignment and byte rate are zero too, which puts the sound
        // block's own divisions to the test.
        AviStreamLayout sound =
            kv::test::AudioStream(kv::test::WaveFormatOf(1, 0, 0, 8, 0, 0), 500);
        sound.scale = scale;
        sound.rate = rate;
        layout.streams.push_back(sound);
        layout.index = kv::test::VideoIndex(30, 15);
        InfoLines lines;
        ShowVideoInfo(lines, Read(BuildAvi(layout)), kContext);
        // The frame count does not depend on the time base, so it stays at 30 while the length
        // falls to zero.
        EXPECT_EQ(lines.Line(10),
                  QStringLiteral("Video Length: \t\t30 Frames, 0.000 sec. (0.00 min.)"));
        // "###.##0" keeps no digit before the point for a value below 1.
        EXPECT_EQ(lines.Line(12), QStringLiteral("Frames/sec: \t\t.000 fps"));
        // No channels means no channel word, and the line ends in a space.
        EXPECT_EQ(lines.Line(19), QStringLiteral("Attributes: \t\t.000 kHz, 8 Bit "));
        // The total has no digits at all here: the value after the tabs is empty, not "0".
        EXPECT_EQ(lines.Line(21), QStringLiteral("Total Samples: \t\t"));
        EXPECT_EQ(lines.Line(23), QStringLiteral("Duration: \t\t\t0.000 seconds (0.00 minutes)"));
        for (int i = 6; i <= lines.InfoLastLine; ++i) {
            EXPECT_FALSE(lines.Line(i).contains(QStringLiteral("inf"), Qt::CaseInsensitive) ||
                         lines.Line(i).contains(QStringLiteral("nan"), Qt::CaseInsensitive))
                << lines.Line(i).toStdString();
        }
    }
}

TEST(VideoInfo, AdpcmSoundShowsTheFixedBitsAndSamplesPerBlock) {
    const struct {
        std::uint16_t tag;
        const char* name;
        const char* samplesPerBlock;
    } cases[] = {
        {2, "Microsoft ADPCM", "Samples Per Block \t\t500"},
        {17, "Intel\u00AE DVI ADPCM", "Samples Per Block \t\t505"},
    };
    for (const auto& c : cases) {
        AviLayout layout;
        layout.streams.push_back(
            kv::test::AudioStream(kv::test::WaveFormatOf(c.tag, 1, 22050, 16, 256, 11155), 20));
        InfoLines lines;
        ShowVideoInfo(lines, Read(BuildAvi(layout)), kContext);
        EXPECT_EQ(lines.Line(7), QStringLiteral("Wave Format: \t\t") + QString::fromUtf8(c.name));
        EXPECT_EQ(lines.Line(8), QStringLiteral("Attributes: \t\t22.050 kHz, 4 Bit Mono"));
        EXPECT_EQ(lines.Line(15), QStringLiteral("Block Alignment \t\t256"));
        EXPECT_EQ(lines.Line(16), QString::fromLatin1(c.samplesPerBlock));
        EXPECT_EQ(lines.Line(17), QString());
        EXPECT_EQ(lines.Line(18), QStringLiteral("Total Streams: \t\t1"));
        EXPECT_EQ(lines.InfoLastLine, 18);
    }
}

// Every header byte in turn set to all ones, and the file cut short at many places: whatever
// the reader still accepts is described to its total line, with no number spelled "inf" or
// "nan".
TEST(VideoInfo, DamagedHeadersNeverShowInfiniteNumbers) {
    AviLayout layout = CinepakWithSound();
    // A second sound stream in a compressed format brings the samples per block calculation into
    // the damaged files as well.
    layout.streams.push_back(
        kv::test::AudioStream(kv::test::WaveFormatOf(2, 2, 44100, 4, 1024, 44359), 10));
    const Bytes good = BuildAvi(layout);
    std::vector<Bytes> damaged;
    // The limit of 700 keeps the damage near the start, where the headers are, and bounds the
    // running time.
    for (std::size_t at = 0; at < std::min<std::size_t>(good.size(), 700); ++at) {
        // Starts from the intact bytes each time, so that a file has one damaged byte and the
        // damage does not build up.
        Bytes bytes = good;
        bytes[at] = 0xFF;
        damaged.push_back(std::move(bytes));
    }
    // Twelve bytes are the RIFF mark, the size and the form type, the least that can pass for the
    // start of an AVI file.
    for (std::size_t size = 12; size < good.size(); size += 5) {
        damaged.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    }
    int described = 0;
    for (const Bytes& bytes : damaged) {
        const kv::formats::MemorySource source(bytes);
        const kv::formats::AviReadResult read = kv::formats::OpenAviFile(source);
        // Refusing a damaged file is a valid answer; only files the reader accepts go on to be
        // described.
        if (!read.ok()) {
            continue;
        }
        ++described;
        InfoLines lines;
        ShowVideoInfo(lines, read.file, kContext);
        ASSERT_GE(lines.InfoLastLine, 6);
        // The total is written last, so finding it on the last line shows the description ran to
        // its end.
        EXPECT_TRUE(lines.Line(lines.InfoLastLine).startsWith(QStringLiteral("Total Streams: ")));
        for (int i = 6; i <= lines.InfoLastLine; ++i) {
            const QString line = lines.Line(i).toLower();
            ASSERT_FALSE(line.contains(QStringLiteral("inf")) ||
                         line.contains(QStringLiteral("nan")))
                << line.toStdString();
        }
    }
    // Without this the test would also pass if the reader refused nearly all of the files and
    // hardly any line was looked at.
    EXPECT_GT(described, 100);
}

TEST(VideoInfoRoutine, ReadsTheFileAndSetsThePanel) {
    kv::test::TestDir dir;
    const auto clip = dir.Write("Clip.avi", BuildAvi(CinepakWithSound()));
    const auto other = dir.Write("Other.avi", std::string_view("not a video at all"));

    InfoPanel panel;
    panel.Label8->setText(QStringLiteral("File Information"));
    // Stays empty until the callback runs, which tells a call from no call. The callback writes to
    // it by reference, so it is declared before the routine and outlives it.
    std::optional<VideoInfoResult> seen;
    const InfoRoutine routine = VideoInfoRoutine(
        panel,
        [] {
            return VideoInfoContext{QStringLiteral("Out"), true};
        },
        [&](const VideoInfoResult& result) { seen = result; });

    InfoLines lines;
    // The unreadable file goes first, while the heading still has its starting text. After the
    // good file an unchanged heading would prove nothing.
    routine(lines, FileNamesOf(QByteArray::fromStdString(other.string())));
    EXPECT_EQ(lines.InfoLastLine, 3);
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("File Information"));
    EXPECT_FALSE(seen);

    // The same lines object is used again, so the earlier short result must not hold back the new
    // last line.
    routine(lines, FileNamesOf(QByteArray::fromStdString(clip.string())));
    EXPECT_EQ(lines.InfoLastLine, 28);
    EXPECT_EQ(lines.Line(7), QStringLiteral("Video Format: \t\tSuperMac(TM) Cinepak Codec"));
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("Digital Video Information"));
    EXPECT_FALSE(panel.SldLoops2->isEnabled());
    // Reading through an empty optional is undefined, so the test stops here if the callback was
    // not called.
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->AudioStreamCount, 1);
}

} // namespace
