/*
 * Runs the information mode inside the test process and checks its exit status, its printed lines
 * and its error text. The tests write small files into a temporary directory, pass their paths as
 * raw bytes to RunInfo, and search the captured streams for expected lines. They cover ordinary
 * files, files that fail beside one that works, names that are not valid text, and a QuickDraw
 * picture. The mode runs headless throughout, so the device lines do not depend on the machine's
 * sound outputs.
 */
#include "app/InfoMode.h"

#include "fixtures/PictFixtures.h"
#include "fixtures/RiffFixtures.h"
#include "support/TestDir.h"

#include <QFile>
#include <QImage>
#include <cstdio>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// The bytes of the path are copied without decoding, which the tests with names outside UTF-8 rely
// on; a detour through QString would replace such bytes.
QByteArray Q(const std::filesystem::path& p) {
    return QByteArray::fromStdString(p.string());
}

// Runs the information mode and gives back its exit status, output and error text.
struct InfoRun {
    int status = 0;
    std::string out;
    std::string errors;
};

// Rewinds because the stream stands at its end after the run, and closes it, which also deletes a
// tmpfile.
std::string Drain(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    std::fclose(file);
    return text;
}

InfoRun RunInfo(const QList<QByteArray>& files) {
    std::FILE* out = std::tmpfile();
    std::FILE* errors = std::tmpfile();
    InfoRun run;
    run.status = app::RunInfoMode(files, true, out, errors);
    // Both streams are drained after the run has ended, so the texts are complete and the
    // temporary files are gone when the result is returned.
    run.out = Drain(out);
    run.errors = Drain(errors);
    return run;
}

} // namespace

TEST(InfoMode, PrintsThePanelLinesOfEachFileWithAnEmptyLineAfter) {
    test::TestDir dir;
    test::WavLayout wave;
    wave.format = test::WaveFormatOf(1, 1, 22050, 8);
    wave.dataBytes = 22050;
    const auto wav = dir.Write("tone.wav", test::BuildWav(wave));
    const auto text = dir.Write("notes.txt", "hello");
    // At 96 dots per inch the width of 600 pixels is 600 / 96 = 6.25 inches, the figure expected
    // below.
    QImage picture(600, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QString::fromStdString((dir.path() / "wide.bmp").string()), "BMP"));
    // The text file goes last so that the text from its name line to the end of the output is its
    // own block and can be counted.
    const InfoRun run = RunInfo({Q(wav), Q(dir.path() / "wide.bmp"), Q(text)});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.out.find("File Name: \t\ttone.wav\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\t\t- File Specifications -\n"), std::string::npos);
    EXPECT_NE(run.out.find("22.050 kHz, 8 Bit Mono"), std::string::npos) << run.out;
    // Qt stores 96 dots per inch in the bitmap.
    EXPECT_NE(run.out.find("Width: \t\t\t600 Pixels (6.25 Inch)\n"), std::string::npos) << run.out;
    // An information-only file shows its four common lines and counts as described.
    const std::string tail = run.out.substr(run.out.find("File Name: \t\tnotes.txt"));
    // Four lines plus the empty line that closes the block give five newlines.
    EXPECT_EQ(std::count(tail.begin(), tail.end(), '\n'), 5) << tail;
    EXPECT_NE(tail.find("File Size: \t\t\t5 bytes\n"), std::string::npos);
    EXPECT_TRUE(tail.ends_with("\n\n"));
}

TEST(InfoMode, AFileThatCannotBeOpenedEndsWithStatusOne) {
    test::TestDir dir;
    // The literal is split because the A of AVI is a hexadecimal digit: unsplit, the escape would
    // take it in and become the single byte 0x0A.
    const auto broken = dir.Write("broken.avi", "RIFF\x04\x00\x00\x00"
                                                "AVI ");
    const auto midi = dir.Write(
        "song.mid",
        test::BuildSmf(
            0, 96, {{test::NoteOn(0, 0, 60, 100), test::NoteOff(96, 0, 60), test::EndOfTrack()}}));
    // The broken file comes first, so the lines of the second one show that the run goes on after
    // a failure, while the status still reports it.
    InfoRun run = RunInfo({Q(broken), Q(midi)});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("broken.avi"), std::string::npos) << run.errors;
    // The other file is still described in full.
    EXPECT_NE(run.out.find("File Name: \t\tsong.mid"), std::string::npos);
    EXPECT_NE(run.out.find("Sequencer"), std::string::npos) << run.out;

    run = RunInfo({Q(dir.path() / "missing.wav")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("File not found."), std::string::npos);
}

TEST(InfoMode, NamesThatAreNotTextAreDescribedAndShownEscaped) {
    test::TestDir dir;
    test::WavLayout wave;
    wave.format = test::WaveFormatOf(1, 1, 11025, 8);
    wave.dataBytes = 11025;
    // A lone 0xE9 before a full stop is not valid UTF-8. It is expected as three octal digits:
    // 0xE9 is 233, or 3 * 64 + 5 * 8 + 1, hence \351.
    const auto latin1 = dir.Write("caf\xE9.wav", test::BuildWav(wave));
    // Newline and TAB have short escapes, \n and \t, while ESC, which is 27, is expected in octal
    // as \033.
    const auto split = dir.Write("two\nlines\t\x1B[2J.wav", test::BuildWav(wave));
    const InfoRun run = RunInfo({Q(latin1), Q(split)});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_NE(run.out.find("File Name: \t\tcaf\\351.wav\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("11.025 kHz, 8 Bit Mono"), std::string::npos) << run.out;
    // Each file keeps its lines: a newline, TAB or ESC in a name cannot add lines or reach
    // the terminal raw.
    EXPECT_NE(run.out.find("File Name: \t\ttwo\\nlines\\t\\033[2J.wav\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find('\x1B'), std::string::npos);
    EXPECT_EQ(run.out.find("\nlines"), std::string::npos);

    // The error text escapes names in the same way: 0xFF is 255, octal 377.
    const InfoRun missing = RunInfo({Q(dir.path() / "gone\xFF.wav")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find("gone\\377.wav: File not found."), std::string::npos)
        << missing.errors;
}

TEST(InfoMode, APictureFileShowsTheApplePictureLines) {
    test::TestDir dir;
    fixtures::pict::PictSpec shape;
    shape.kind = fixtures::pict::PictKind::Direct;
    shape.width = 144;
    shape.height = 72;
    // The resolution is a 16.16 fixed-point number, so 144 goes into the upper half. The inches
    // below follow from it: 144 / 144 = 1.00 and 72 / 144 = 0.50.
    shape.headerRes = 144u << 16;
    const auto pic = dir.Write("scan.PIC", fixtures::pict::MakePict(shape));
    const InfoRun run = RunInfo({Q(pic)});
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string expected = "\t\t- File Specifications -\n"
                                 "Image Format: \t\tQuickDraw\n"
                                 "Type: \t\t\t4.2G Colors (32-bit), QDRW\n"
                                 "Width: \t\t\t144 Pixels (1.00 Inch)\n"
                                 "Height: \t\t\t72 Pixels (0.50 Inch)\n"
                                 "X Resolution: \t\t144 DPI\n"
                                 "Y Resolution: \t\t144 DPI\n";
    // The block is searched as one string, so the order of the lines and the absence of others
    // between them are checked too.
    EXPECT_NE(run.out.find(expected), std::string::npos) << run.out;
}
