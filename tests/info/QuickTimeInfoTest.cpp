/*
 * Checks the text the info panel shows for QuickTime movies, MPEG streams and Apple pictures.
 * Movie fixtures are built in memory, written to a TestDir and read by ReadQtMovieFacts, whose
 * result ShowQtMovieInfo turns into lines from index 6 on; a picture goes from its description
 * straight into ShowQtPictureInfo. Both calls also return a heading and a settings area, and the
 * routine tests at the end check that these reach a real InfoPanel. Positions are fixed, so a line
 * added to a block or taken out of it moves the indices checked here.
 */
#include "info/QuickTimeInfo.h"

#include "common/NumberFormat.h"
#include "common/QStringPrinting.h"
#include "fixtures/MovieFixtures.h"
#include "fixtures/PictFixtures.h"
#include "info/FileNames.h"
#include "info/InfoPanel.h"
#include "info/QtCompressionNames.h"
#include "platform/formats/core/Bytes.h"
#include "support/TestDir.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace kv::info;
namespace fx = kv::fixtures;

QByteArray Q(const std::filesystem::path& path) {
    return QByteArray::fromStdString(path.string());
}

// The array of five holds four characters and the terminator, so a code that lacks its padding
// space, such as "rle" for "rle ", does not compile.
std::uint32_t Code(const char (&text)[5]) {
    return kv::formats::MakeFourCC(text);
}

// Looks only at as many lines as are expected. Text after them goes unnoticed, which is why
// callers check InfoLastLine as well.
void ExpectLines(const InfoLines& lines, int first, const QStringList& expected) {
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines.Line(first + i), expected[i]) << "line " << first + i;
    }
}

// No line of a block may carry an infinite or undefined number.
void ExpectFiniteNumbers(const InfoLines& lines) {
    // Starts at 0 to take in the common lines above the block. The search is for bare letters in
    // lower case, so an ordinary word such as "Information" in a line would fail it too.
    for (int i = 0; i <= lines.InfoLastLine; ++i) {
        const QString line = lines.Line(i).toLower();
        EXPECT_FALSE(line.contains(QStringLiteral("inf")) || line.contains(QStringLiteral("nan")))
            << line.toStdString();
    }
}

// One code, the name expected for it and the text expected between the brackets of the "Video: "
// line.
struct MovieCodeCase {
    const char* code;
    const char* name;
    const char* codeText;
};

TEST(QtCompressionNames, MovieCodesNameTheirCompressor) {
    // The padding space is part of the code: "rle " is known, while the three letters "rle" match
    // nothing and fall back to the compressor's own name. The bracket text loses the padding ("raw
    // " gives "raw"). "CVID" keeps its capitals there, but "RLE " comes out as "rle".
    const MovieCodeCase cases[] = {
        {"cvid", "Compact Video", "cvid"},  {"CVID", "Compact Video", "CVID"},
        {"jpeg", "Apple JPEG", "jpeg"},     {"raw ", "Apple raw", "raw"},
        {"rle ", "Apple animation", "rle"}, {"RLE ", "Apple animation", "rle"},
        {"rpza", "Apple video", "rpza"},    {"smc ", "Apple graphics", "smc"},
        {"rle", "Own Compressor", "rle"},   {"mp4v", "Own Compressor", "mp4v"},
    };
    for (const auto& c : cases) {
        // The fallback name goes in for known codes too, so a table name has to win over it.
        const QtMovieCompression shown =
            MovieCompressionName(QString::fromLatin1(c.code), QStringLiteral("Own Compressor"));
        EXPECT_EQ(shown.name, QString::fromLatin1(c.name)) << c.code;
        EXPECT_EQ(shown.codeText, QString::fromLatin1(c.codeText)) << c.code;
    }
}

TEST(QtCompressionNames, PictureCodesAndColourTexts) {
    // Pictures have their own table: "cvid", which the movie table names, falls back here to the
    // name handed in.
    const std::pair<const char*, const char*> names[] = {
        {"JPEG", "Apple JPEG"},  {"raw ", "Apple raw"},      {"rle ", "Apple animation"},
        {"rpza", "Apple video"}, {"SMC ", "Apple graphics"}, {"cvid", "Picture Maker"},
    };
    for (const auto& [code, name] : names) {
        EXPECT_EQ(
            PictureCompressionName(QString::fromLatin1(code), QStringLiteral("Picture Maker")),
            QString::fromLatin1(name))
            << code;
    }
    // A known depth is followed by the compression text as given, padding included. Depths such as
    // 2 and 40 drop that text and end in a space.
    const std::pair<int, const char*> colours[] = {
        {1, "Black & White (1-bit), RLE "},          {4, "16 Colors (4-bit), RLE "},
        {8, "256 Standard VGA Color (8-bit), RLE "}, {15, "32.8K High Color (15-bit), RLE "},
        {16, "65.5K High Color (16-bit), RLE "},     {24, "16.7M RGB True Color (24-bit), RLE "},
        {32, "4.2G Colors (32-bit), RLE "},          {2, "Undetermined amount of Colors "},
        {40, "Undetermined amount of Colors "},
    };
    for (const auto& [depth, text] : colours) {
        EXPECT_EQ(PictureColourText(depth, QStringLiteral("RLE ")), QString::fromLatin1(text))
            << depth;
    }
}

TEST(QuickTimeInfo, MovieWithVideoAndSoundShowsTwoStreams) {
    fx::QtMovieSpec shape; // 10 seconds, 100 frames of 1000 bytes, "rle " 160 x 120 x 16
    shape.sound = true;    // 22050 samples a second, 8 bits, mono, one byte a sample
    kv::test::TestDir dir;
    const QByteArray path = Q(dir.Write("clip.mov", fx::MakeMovie(shape)));
    const auto facts = ReadQtMovieFacts(path);
    ASSERT_TRUE(facts.has_value());
    // Picture and sound bytes are added up: 100 frames of 1000 bytes, and 10 seconds of 22050
    // one-byte samples, make 320,500.
    EXPECT_EQ(facts->dataSize, 100u * 1000u + 220500u);

    InfoLines lines;
    const QtInfoShown shown = ShowQtMovieInfo(lines, *facts);
    ExpectLines(lines, 6,
                {
                    QStringLiteral("Video Format: \t\tApple animation"),
                    QStringLiteral("Video: \t\t\t(rle)  160 x 120 x 16 Bit"),
                    QStringLiteral("Type: \t\t\tQuickTime for Windows Default File Handler"),
                    QStringLiteral("Video Length: \t\t100 Frames, 10.000 sec. (0.17 min.)"),
                    QStringLiteral("Data Rate: \t\t32.1k/sec"),
                    QStringLiteral("Frames/sec: \t\t10.000 fps"),
                    QString(),
                    QStringLiteral("Wave Format: \t\tPCM"),
                    QStringLiteral("Attributes: \t\t22.050 kHz, 8 Bit Mono"),
                    QStringLiteral("Channels: \t\t1"),
                    QStringLiteral("Total Streams: \t\t2"),
                });
    EXPECT_EQ(lines.InfoLastLine, 16);
    EXPECT_EQ(shown.heading, QStringLiteral("QuickTime Movie Information"));
    EXPECT_EQ(shown.settings, SettingsAreaState::TimedMediaSettings);
}

TEST(QuickTimeInfo, ChannelWordsAndStereoSound) {
    // Facts filled in by hand reach the display code without a file, so the channel count can be
    // varied on its own.
    QtMovieFacts facts;
    facts.compressionType = Code("cvid");
    facts.frameCount = 30;
    facts.seconds = 2.0;
    facts.soundRateHz = 44100;
    facts.sampleSize = 16;
    // Only one and two channels have a word. Six channels leave it out, and the line then ends in
    // the space after "Bit".
    const std::pair<int, const char*> cases[] = {
        {2, "Attributes: \t\t44.100 kHz, 16 Bit Stereo"},
        {1, "Attributes: \t\t44.100 kHz, 16 Bit Mono"},
        {6, "Attributes: \t\t44.100 kHz, 16 Bit "},
    };
    for (const auto& [channels, line] : cases) {
        facts.channels = channels;
        InfoLines lines;
        ShowQtMovieInfo(lines, facts);
        EXPECT_EQ(lines.Line(14), QString::fromLatin1(line));
        EXPECT_EQ(lines.Line(15), QStringLiteral("Channels: \t\t") + QString::number(channels));
    }
}

TEST(QuickTimeInfo, MovieWithoutSoundEndsWithOneStream) {
    fx::QtMovieSpec shape;
    shape.videoSpec.codec = "cvid";
    shape.videoSpec.depth = 24;
    kv::test::TestDir dir;
    const auto facts = ReadQtMovieFacts(Q(dir.Write("silent.mov", fx::MakeMovie(shape))));
    ASSERT_TRUE(facts.has_value());
    InfoLines lines;
    lines[14] = QStringLiteral("left over");
    ShowQtMovieInfo(lines, *facts);
    EXPECT_EQ(lines.Line(6), QStringLiteral("Video Format: \t\tCompact Video"));
    EXPECT_EQ(lines.Line(7), QStringLiteral("Video: \t\t\t(cvid)  160 x 120 x 24 Bit"));
    EXPECT_EQ(lines.Line(12), QString());
    EXPECT_EQ(lines.Line(13), QStringLiteral("Total Streams: \t\t1"));
    EXPECT_EQ(lines.InfoLastLine, 13);
}

TEST(QuickTimeInfo, VrMovieSaysNAAndCountsAsAStill) {
    fx::QtMovieSpec shape;
    shape.videoSpec.width = 320;
    shape.videoSpec.height = 240;
    // This user data entry is what makes the reader take the file for a VR movie; the tracks are
    // those of an ordinary one.
    shape.userData = {{"ctyp", "qtvr"}};
    kv::test::TestDir dir;
    const auto facts = ReadQtMovieFacts(Q(dir.Write("room.mov", fx::MakeMovie(shape))));
    ASSERT_TRUE(facts.has_value());
    // The VR error travels inside the facts: the read still succeeds and the size stays available
    // for display.
    ASSERT_EQ(facts->openError, kv::formats::kQtVrOpenError);
    InfoLines lines;
    const QtInfoShown shown = ShowQtMovieInfo(lines, *facts);
    // A VR movie shows its size alone, without code or depth and without a space after the "x".
    // Length, data rate and frame rate read N/A although the fixture has frames, and the block
    // keeps the line positions of a silent movie.
    ExpectLines(lines, 6,
                {
                    QStringLiteral("Video Format: \t\tApple QuickTime VR"),
                    QStringLiteral("Video: \t\t\t320 x240"),
                    QStringLiteral("Type: \t\t\tQuickTime for Windows Default File Handler"),
                    QStringLiteral("Video Length: \t\tN/A"),
                    QStringLiteral("Data Rate: \t\tN/A"),
                    QStringLiteral("Frames/sec: \t\tN/A"),
                    QString(),
                    QStringLiteral("Total Streams: \t\t1"),
                });
    EXPECT_EQ(lines.InfoLastLine, 13);
    EXPECT_EQ(shown.heading, QStringLiteral("QuickTime Movie Information"));
    // The heading stays that of a movie, but the panel gets the settings meant for stills.
    EXPECT_EQ(shown.settings, SettingsAreaState::StillMediaSettings);
}

TEST(QuickTimeInfo, MpegFileIsShownAsAMovie) {
    fx::MpegSpec shape; // MPEG-1, 352 x 240 at 29.97, layer II 44.1 kHz stereo, 10 seconds
    const fx::Bytes stream = fx::MakeProgramStream(shape);
    // The same bytes are parsed directly, so that the expected length and rate come from the
    // duration really found in the stream, not from the nominal 10 seconds.
    const auto mpeg = kv::formats::ReadMpeg(kv::formats::MemorySource(stream));
    ASSERT_TRUE(mpeg.info.has_value());
    // The duration is a divisor in the expected data rate below.
    ASSERT_GT(mpeg.info->durationSeconds, 0.0);

    kv::test::TestDir dir;
    // Neither the case of the extension nor a wrong ".mov" may matter: the content decides how the
    // file is read.
    for (const char* name : {"clip.mpg", "clip.MPEG", "mislabelled.mov"}) {
        const auto facts = ReadQtMovieFacts(Q(dir.Write(name, stream)));
        ASSERT_TRUE(facts.has_value()) << name;
        InfoLines lines;
        const QtInfoShown shown = ShowQtMovieInfo(lines, *facts);
        EXPECT_EQ(lines.Line(6), QStringLiteral("Video Format: \t\tMPEG-1 Video")) << name;
        EXPECT_EQ(lines.Line(7), QStringLiteral("Video: \t\t\t(MPEG)  352 x 240 x 24 Bit")) << name;
        const double seconds = mpeg.info->durationSeconds;
        // Frames, seconds and minutes each have their own pattern: grouped whole numbers, three
        // decimals and two decimals.
        EXPECT_EQ(lines.Line(9), QStringLiteral("Video Length: \t\t") +
                                     kv::common::FormatPattern(mpeg.info->frameCount, u"###,##0") +
                                     QStringLiteral(" Frames, ") +
                                     kv::common::FormatPattern(seconds, u"###,###,##0.##0") +
                                     QStringLiteral(" sec. (") +
                                     kv::common::FormatPattern(seconds / 60, u"#,###,##0.#0") +
                                     QStringLiteral(" min.)"));
        // The rate is the size of the whole file, sound and packet headers included, in thousands
        // of bytes a second. A file of 2,000,000 bytes lasting 10 seconds would read 200.0k/sec.
        EXPECT_EQ(lines.Line(10),
                  QStringLiteral("Data Rate: \t\t") +
                      kv::common::FormatPattern(stream.size() / 1000.0 / seconds, u"###,###.0") +
                      QStringLiteral("k/sec"));
        EXPECT_EQ(lines.Line(14), QStringLiteral("Attributes: \t\t44.100 kHz, 16 Bit Stereo"));
        EXPECT_EQ(lines.Line(16), QStringLiteral("Total Streams: \t\t2"));
        EXPECT_EQ(shown.settings, SettingsAreaState::TimedMediaSettings);
    }

    // The frame rate follows from the frames counted over the duration: close to 29.97.
    const auto facts = ReadQtMovieFacts(Q(dir.path() / "clip.mpg"));
    ASSERT_TRUE(facts.has_value());
    InfoLines lines;
    ShowQtMovieInfo(lines, *facts);
    // Two tabs separate label and value, so the value starts two characters after the first tab.
    // The number is then what stands before the space in front of "fps".
    const QString fps = lines.Line(11).mid(lines.Line(11).indexOf(QLatin1Char('\t')) + 2);
    EXPECT_NEAR(fps.section(QLatin1Char(' '), 0, 0).toDouble(), 29.97, 0.1) << fps.toStdString();

    // A QuickTime movie under an MPEG name is still read as a movie.
    fx::QtMovieSpec movie;
    // The reverse of the mislabelled file above: the ".mpg" name must not send a movie to the MPEG
    // reader.
    const auto renamed = ReadQtMovieFacts(Q(dir.Write("movie.mpg", fx::MakeMovie(movie))));
    ASSERT_TRUE(renamed.has_value());
    InfoLines movieLines;
    ShowQtMovieInfo(movieLines, *renamed);
    EXPECT_EQ(movieLines.Line(6), QStringLiteral("Video Format: \t\tApple animation"));
}

TEST(QuickTimeInfo, ZeroDurationAndScaleGiveZeroRates) {
    QtMovieFacts facts;
    facts.compressionType = Code("rle ");
    facts.width = 16;
    facts.height = 16;
    facts.depth = 8;
    // Frames and bytes are not zero, so an unguarded division by a zero duration would give
    // infinity.
    facts.frameCount = 100;
    facts.dataSize = 5000;
    // NaN compares false with every number, so a plain test for zero or less would let it through,
    // and infinity passes such a test as well. Each of the three must be shown as a duration of
    // zero.
    for (const double seconds :
         {0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        facts.seconds = seconds;
        InfoLines lines;
        ShowQtMovieInfo(lines, facts);
        EXPECT_EQ(lines.Line(9),
                  QStringLiteral("Video Length: \t\t100 Frames, 0.000 sec. (0.00 min.)"));
        // The rate patterns require no digit before the point, so zero reads ".0" and ".000",
        // while the length pattern gives "0.000".
        EXPECT_EQ(lines.Line(10), QStringLiteral("Data Rate: \t\t.0k/sec"));
        EXPECT_EQ(lines.Line(11), QStringLiteral("Frames/sec: \t\t.000 fps"));
        ExpectFiniteNumbers(lines);
    }

    fx::QtMovieSpec shape;
    // The time scale is the number of units in a second and so a divisor. Here the zero comes
    // through the reader instead of being set in the facts.
    shape.timeScale = 0;
    kv::test::TestDir dir;
    const auto read = ReadQtMovieFacts(Q(dir.Write("noscale.mov", fx::MakeMovie(shape))));
    ASSERT_TRUE(read.has_value());
    InfoLines lines;
    ShowQtMovieInfo(lines, *read);
    EXPECT_EQ(lines.Line(11), QStringLiteral("Frames/sec: \t\t.000 fps"));
    ExpectFiniteNumbers(lines);
}

TEST(QuickTimeInfo, PictureLinesFromItsDescription) {
    kv::formats::QtImageDescription picture;
    picture.compressionType = Code("jpeg");
    picture.compressorName = "Photo";
    picture.width = 640;
    picture.height = 480;
    picture.depth = 24;
    // Resolutions are 16.16 fixed-point numbers, so 72 dots per inch is 72 shifted up by 16 bits.
    picture.horizontalResolution = 72u << 16;
    picture.verticalResolution = 0; // read as 300 dots per inch
    InfoLines lines;
    const QtInfoShown shown = ShowQtPictureInfo(lines, picture);
    // Inches are pixels over dots per inch: 640 / 72 is 8.89, and 480 / 300 is 1.60 with the
    // resolution that stands in for zero. "Photo" does not appear, since the code "jpeg" has a
    // name of its own.
    ExpectLines(lines, 6,
                {
                    QStringLiteral("Image Format: \t\tApple JPEG"),
                    QStringLiteral("Type: \t\t\t16.7M RGB True Color (24-bit), JPEG"),
                    QStringLiteral("Width: \t\t\t640 Pixels (8.89 Inch)"),
                    QStringLiteral("Height: \t\t\t480 Pixels (1.60 Inch)"),
                    QStringLiteral("X Resolution: \t\t72 DPI"),
                    QStringLiteral("Y Resolution: \t\t300 DPI"),
                });
    EXPECT_EQ(lines.InfoLastLine, 11);
    EXPECT_EQ(shown.heading, QStringLiteral("Apple Picture Information"));
    EXPECT_EQ(shown.settings, SettingsAreaState::StillMediaSettings);

    // An unknown code takes the compressor name from the description, and a depth of 12 has no
    // colour text.
    picture.compressionType = Code("abcd");
    picture.depth = 12;
    picture.width = 0;
    picture.horizontalResolution = 0x8000; // half a dot rounds to 1
    InfoLines other;
    ShowQtPictureInfo(other, picture);
    EXPECT_EQ(other.Line(6), QStringLiteral("Image Format: \t\tPhoto"));
    EXPECT_EQ(other.Line(7), QStringLiteral("Type: \t\t\tUndetermined amount of Colors "));
    // A zero width leaves the inch value empty instead of showing 0.00.
    EXPECT_EQ(other.Line(8), QStringLiteral("Width: \t\t\t0 Pixels ( Inch)"));
    EXPECT_EQ(other.Line(10), QStringLiteral("X Resolution: \t\t1 DPI"));
}

TEST(QuickTimeInfo, RoutinesFillThePanel) {
    fx::QtMovieSpec shape;
    kv::test::TestDir dir;
    const QByteArray path = Q(dir.Write("clip.mov", fx::MakeMovie(shape)));
    InfoPanel panel;
    // Starts the panel in the still state, so that a visible CmdSample proves the routine switched
    // it.
    panel.StillMediaSettings();
    InfoLines lines;
    QtMovieInfoRoutine(panel)(lines, FileNamesOf(path));
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("QuickTime Movie Information"));
    // The panel is never shown on screen, so isVisible would be false in either state; isHidden
    // tells whether the button itself was hidden.
    EXPECT_FALSE(panel.CmdSample->isHidden());
    EXPECT_EQ(lines.InfoLastLine, 13);

    // A file no reader can describe keeps the heading and shows the common lines.
    panel.Label8->setText(QStringLiteral("File Information"));
    InfoLines broken;
    QtMovieInfoRoutine(panel)(broken,
                              FileNamesOf(Q(dir.Write("broken.mov", std::string_view("x")))));
    EXPECT_EQ(broken.InfoLastLine, 3);
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("File Information"));

    kv::formats::QtImageDescription picture;
    picture.compressionType = Code("rle ");
    picture.width = 100;
    picture.height = 50;
    picture.depth = 8;
    InfoLines pictureLines;
    // The description comes from the callable and the path only supplies the file names, so the
    // movie's path serves here.
    QtPictureInfoRoutine(panel, [&] { return std::optional(picture); })(pictureLines,
                                                                        FileNamesOf(path));
    EXPECT_EQ(pictureLines.Line(7),
              QStringLiteral("Type: \t\t\t256 Standard VGA Color (8-bit), RLE "));
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("Apple Picture Information"));
    // CmdSample was visible after the movie, so the picture routine must have hidden it.
    EXPECT_TRUE(panel.CmdSample->isHidden());

    InfoLines none;
    // An empty optional is how the callable says there is no picture. Only the common lines up to
    // 3 remain.
    QtPictureInfoRoutine(panel, [] { return std::optional<kv::formats::QtImageDescription>(); })(
        none, FileNamesOf(path));
    EXPECT_EQ(none.InfoLastLine, 3);
}

TEST(QuickTimeInfo, PictureFileRoutineReadsThePictureFromTheFile) {
    kv::test::TestDir dir;
    kv::fixtures::pict::PictSpec shape;
    // Indexed pixels are what the 8-bit, 256-colour text below rests on.
    shape.kind = kv::fixtures::pict::PictKind::PackedIndexed;
    shape.width = 300;
    shape.height = 150;
    const QByteArray path = Q(dir.Write("logo.pic", kv::fixtures::pict::MakePict(shape)));
    InfoPanel panel;
    InfoLines lines;
    QtPictureFileRoutine(panel)(lines, FileNamesOf(path));
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("Apple Picture Information"));
    EXPECT_EQ(lines.Line(6), QStringLiteral("Image Format: \t\tQuickDraw"));
    EXPECT_EQ(lines.Line(7), QStringLiteral("Type: \t\t\t256 Standard VGA Color (8-bit), QDRW"));
    // 300 pixels give 4.17 inches at 72 dots per inch.
    EXPECT_EQ(lines.Line(8), QStringLiteral("Width: \t\t\t300 Pixels (4.17 Inch)"));
    EXPECT_EQ(lines.InfoLastLine, 11);

    // Puts the heading back, since the first run changed it and a heading left alone could not be
    // told from one written again.
    panel.Label8->setText(QStringLiteral("File Information"));
    InfoLines broken;
    QtPictureFileRoutine(panel)(broken,
                                FileNamesOf(Q(dir.Write("broken.pic", std::string_view("x")))));
    EXPECT_EQ(broken.InfoLastLine, 3);
    EXPECT_EQ(panel.Label8->text(), QStringLiteral("File Information"));
}

} // namespace
