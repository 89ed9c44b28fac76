// The information mode's own process starts no GUI (Qt's GUI libraries are not even loaded):
// over files of every kind it must print what the window's panel shows for each of them.
#include "app/InfoRoutineSet.h"
#include "common/DisplayName.h"
#include "common/PathBytes.h"
#include "fixtures/EpsFixtures.h"
#include "fixtures/ExeFixtures.h"
#include "fixtures/FlicFixtures.h"
#include "fixtures/GemFixtures.h"
#include "fixtures/ImageFixtures.h"
#include "fixtures/MovieFixtures.h"
#include "fixtures/RiffFixtures.h"
#include "info/InfoPanel.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/image/MagickCodec.h"
#include "platform/media/EngineLibraries.h"
#include "play/InformationPlayer.h"
#include "shell/MediaTypes.h"
#include "support/TestDir.h"

#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

namespace f = kv::fixtures;
namespace t = kv::test;

// A program whose version strings are long enough to be wrapped in the panel: in the fonts'
// common letters (ligatures among them) and in a script the width table does not hold.
std::vector<std::uint8_t> ProgramWithStrings(const std::string& copyright,
                                             const std::string& description) {
    f::exe::VersionSpec version;
    version.tables = {{"040904E4",
                       {{"CompanyName", "Kestrel Works"},
                        {"FileDescription", description},
                        {"LegalCopyright", copyright}}}};
    // Type 16 is the Windows resource type for version information, under which the strings are
    // looked up.
    return f::exe::MakePe({{16, 1, f::exe::MakeVersionResource(version, true)}});
}

// Writes the sample files into the directory and returns their paths in the order they were added.
// The test uses that order twice, for the program's arguments and for the panel texts, so the two
// results can be compared as one string.
std::vector<std::filesystem::path> WriteMix(const t::TestDir& dir) {
    std::vector<std::filesystem::path> files;
    const auto add = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        files.push_back(dir.Write(name, bytes));
    };
    add("palette.bmp", f::BmpFile(320, 240, 8));
    add("runs.rle", f::BmpFile(64, 48, 4, 2));
    add("fax.dcx", f::DcxFile({f::PcxFile(200, 100, 1, 1), f::PcxFile(200, 100, 1, 1)}));
    add("colour.tga", f::TgaFile(160, 120, false, false));
    add("drawing.wmf", f::PlaceableWmfFile());
    // Without its placeable header a metafile tells no size: it is decoded for its facts.
    const auto placeable = f::PlaceableWmfFile();
    // A placeable header takes 22 bytes; what is left starts with the ordinary metafile header.
    add("bare.wmf", std::vector<std::uint8_t>(placeable.begin() + 22, placeable.end()));
    add("icon.ico", f::IcoFile());
    add("ventura.img", f::EncodeGemImg(f::GemSamplePicture(320, 200, 1)));
    // This DOS EPS file carries both its PostScript text and a metafile, the same one as
    // drawing.wmf.
    add("drawn.eps",
        f::DosEpsFile(f::PlainEpsText("%%BoundingBox: 0 0 72 72"), f::PlaceableWmfFile(), {}));
    kv::image::EnsureMagick(); // the GIF is written by the codec
    add("anim.gif", f::GifFile(40, 30));
    add("photo.jpg", f::JpegFile(f::QuadrantImage(64, 48), 90, 150));
    QImage png(50, 20, QImage::Format_ARGB32);
    png.fill(Qt::transparent);
    // ASSERT_TRUE cannot be used here, as it returns without a value and this function returns a
    // list. After a failure the path is still added and the comparison goes on.
    EXPECT_TRUE(png.save(QString::fromStdString((dir.path() / "alpha.png").string())));
    // Qt wrote the file itself, so its path is added by hand rather than through the lambda, which
    // takes bytes.
    files.push_back(dir.path() / "alpha.png");
    EXPECT_TRUE(f::WriteTiffPages((dir.path() / "pages.tif").string(), 30, 20, 2, 200));
    files.push_back(dir.path() / "pages.tif");
    // The tempo is 500000 microseconds for a quarter note, and a quarter note has 96 ticks, so the
    // note of 96 ticks lasts half a second. The same sequence is used bare and wrapped in RIFF,
    // which covers both MIDI routes.
    const auto smf =
        t::BuildSmf(1, 96,
                    {{t::Tempo(0, 500000), t::EndOfTrack()},
                     {t::NoteOn(0, 0, 60, 90), t::NoteOff(96, 0, 60), t::EndOfTrack()}});
    add("song.mid", smf);
    add("song.rmi", t::BuildRmi(smf));
    add("small.flc", t::EncodeFlic(t::FlicWriteOptions::Sized(true, 64, 40),
                                   t::FlicTestFrames(64, 40, 5, false)));
    add("tool.exe", ProgramWithStrings("Copyright \xC2\xA9 1995", "Sample Tool"));
    add("office.exe",
        ProgramWithStrings("Copyright \xC2\xA9 1995-1997 Kestrel Works Incorporated, official "
                           "affiliates and their flagship offices. All rights reserved.",
                           "Configuration of the file filing facility for difficult profiles"));
    // The literal breaks may fall between the two bytes of a letter; the compiler joins the
    // pieces, so the UTF-8 sequence is whole again.
    add("greek.dll",
        ProgramWithStrings("\xCE\xA0\xCE\xBD\xCE\xB5\xCF\x85\xCE\xBC\xCE\xB1\xCF\x84\xCE\xB9\xCE"
                           "\xBA\xCE\xAC \xCE\xB4\xCE\xB9\xCE\xBA\xCE\xB1\xCE\xB9\xCF\x8E\xCE\xBC"
                           "\xCE\xB1\xCF\x84\xCE\xB1 1995 \xCE\x9A\xCE\xB5\xCF\x83\xCF\x84\xCF\x81"
                           "\xCE\xB5\xCE\xBB \xCE\x95\xCF\x81\xCE\xB3\xCE\xB1 \xCF\x8C\xCE\xBB\xCE"
                           "\xB1 \xCF\x84\xCE\xB1 \xCE\xB4\xCE\xB9\xCE\xBA\xCE\xB1\xCE\xB9\xCF\x8E"
                           "\xCE\xBC\xCE\xB1\xCF\x84\xCE\xB1",
                           "Sample Tool"));
    add("old.dll",
        f::exe::MakeNe({{16, 1, f::exe::MakeVersionResource(f::exe::VersionSpec{}, false)}}));
    t::AviLayout avi;
    avi.streams = {t::VideoStream("cvid", t::FourCC("cvid"), 320, 240, 24),
                   t::AudioStream(t::WaveFormatOf(1, 2, 22050, 16), 400)};
    avi.index = t::VideoIndex(100, 10);
    add("built.avi", t::BuildAvi(avi));
    f::QtMovieSpec mov;
    mov.frames = 50;
    mov.sound = true;
    add("built.mov", f::MakeMovie(mov));
    f::MpegSpec mpg;
    mpg.packs = 20;
    add("built.mpg", f::MakeProgramStream(mpg));
    t::WavLayout wave;
    wave.format = t::WaveFormatOf(1, 1, 22050, 8);
    wave.dataBytes = 22050;
    add("tone.wav", t::BuildWav(wave));
    return files;
}

// What the main window's panel shows for `file`, its lines as --info prints them.
std::string PanelText(const QByteArray& file, kv::info::InfoPanel& panel) {
    // The flag matches the --headless-media argument given to the process; without that match the
    // device lines of the two sides could differ.
    const auto routines = kv::app::PanelInfoRoutines(panel, kv::app::InfoDevices{true});
    const QString extension = kv::common::ExtensionOf(file);
    // AVI is a video kind but is kept out of the movie route. The other video kinds take that
    // route if the movie engine is installed, so the expected text follows what the machine has.
    const bool isMovie =
        kv::shell::MediaKindOf(extension) == kv::shell::MediaKind::KindVideo && extension != "AVI";
    const auto player =
        kv::play::PreviewPlayerFor(file, isMovie && kv::media::MovieEngineInstalled());
    // The context holds plain pointers to the prompter and the sound player, so these locals must
    // outlive the FillFileInfo call.
    kv::platform::ScriptedPrompter prompter;
    kv::files::ScriptedSoundPlayer silence;
    silence.soundsOn = false;
    kv::info::AttributeContext context;
    context.CurrentMediaFile = file;
    context.prompter = &prompter;
    context.sounds = &silence;
    kv::info::InfoLines lines;
    kv::info::FillFileInfo(player, context, lines, routines);
    std::string text;
    // InfoLastLine is the index of the last line, not a count, so the loop includes it. The extra
    // newline on return is the empty line that the command line prints after a file.
    for (int i = 0; i <= lines.InfoLastLine; ++i) {
        text += lines.Line(i).toStdString() + "\n";
    }
    return text + "\n";
}

// Starts the real program once with the whole list of files, then builds the same text in this
// process from the panel's routines and compares the two as one string. A difference in a single
// line, its order or its spacing fails the test.
TEST(InfoProcess, DescribesEveryKindAsTheWindowsPanelDoes) {
    t::TestDir dir;
    const std::vector<std::filesystem::path> files = WriteMix(dir);
    // The options come first and the files follow, in the order in which the panel texts are put
    // together below.
    QStringList arguments = {"--headless-media", "--info"};
    for (const auto& file : files) {
        arguments << QString::fromStdString(file.string());
    }
    QProcess process;
    process.start(QStringLiteral(KV_PROGRAM_FILE), arguments);
    // The wait also fails if the program could not be started. It stops the test, since there
    // would be no output worth comparing.
    ASSERT_TRUE(process.waitForFinished(60000));
    const std::string printed = process.readAllStandardOutput().toStdString();
    // A nonzero status does not end the test, and the program's error text is added to the report.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    // One panel serves the whole list, so a routine that leaves something behind from the file
    // before would show up as a difference.
    kv::info::InfoPanel panel;
    std::string shown;
    for (const auto& file : files) {
        shown += PanelText(QByteArray::fromStdString(file.string()), panel);
    }
    EXPECT_EQ(printed, shown);
    // The long values were wrapped, so the widths were measured.
    EXPECT_NE(shown.find("\r\n\t\t\t"), std::string::npos);
}

} // namespace
