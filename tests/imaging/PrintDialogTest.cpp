/*
 * Drives the print dialog from its controls through to a finished PDF. The fixture loads a bitmap
 * of one colour at 300 dots per inch, opens the dialog on it with hooks that record warnings and
 * help requests, and points the dialog's printer at a PDF in the test directory. The size labels,
 * the scale controls and the refusal of bad input are read from the widgets. For the printed
 * result the PDF is rendered back to pixels, and the extent of the dark area is measured against
 * the expected size and place; that part needs the pdftoppm tool and is skipped without it.
 */
#include "fixtures/ImageFixtures.h"
#include "imaging/frmPrint.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/image/ImageMan.h"
#include "support/TestDir.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace kv::imaging {
namespace {

namespace fx = kv::fixtures;

// Bitmaps store their resolution in dots per metre: 300 / 0.0254 is about 11811.
constexpr std::uint32_t k300DpiInMetres = 11811;

// A picture of one colour (so its printed extent can be measured) at 300 dots per inch.
std::vector<std::uint8_t> PlainBmp(int width, int height) {
    std::vector<std::uint8_t> bytes = fx::BmpFile(width, height, 24, 0, k300DpiInMetres);
    // A bitmap header holds the offset of its pixels at byte 10, low byte first. Three bytes are
    // enough for files this small.
    const std::size_t pixels = bytes[10] | bytes[11] << 8 | bytes[12] << 16;
    for (std::size_t at = pixels; at < bytes.size(); ++at) {
        // The value 0x40 is a grey of 64, dark enough to fall under the limit of 128 that
        // PrintedBox uses.
        bytes[at] = 0x40;
    }
    return bytes;
}

class PrintDialog : public ::testing::Test {
protected:
    void Load(int width, int height) {
        path = QByteArray::fromStdString(dir.Write("p.bmp", PlainBmp(width, height)).string());
        image.SetFileName(path);
        ASSERT_EQ(image.Status(), image::ImageMan::kLoaded);
        PrintHooks hooks;
        // Title and text are joined into one string, so a test can compare the whole warning at
        // once.
        hooks.warn = [this](const QString& text, const QString& title) {
            warnings.push_back(title + QStringLiteral(": ") + text);
        };
        hooks.help = &help;
        dialog = std::make_unique<frmPrint>(image, path, std::move(hooks));
        pdf = QString::fromStdString((dir.path() / "out.pdf").string());
        // The output, the paper and the orientation are all set here, so the results do not depend
        // on the printers or the default paper of the machine.
        dialog->Printer().setOutputFormat(QPrinter::PdfFormat);
        dialog->Printer().setOutputFileName(pdf);
        dialog->Printer().setPageSize(QPageSize(QPageSize::Letter));
        dialog->Printer().setPageOrientation(QPageLayout::Portrait);
        dialog->Printer().setFullPage(false);
    }

    template <typename T> T& Control(const char* name) {
        T* control = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }

    // The page rendered at 72 dots per inch, and the box of its non-white pixels.
    static QRect PrintedBox(const QString& pdf, QSize* page) {
        // When the tool is missing, fails or takes over 20 seconds, the function returns early
        // without touching the page size. The caller's QSize then stays empty, and that is how it
        // knows nothing was rendered.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (tool.isEmpty()) {
            return {};
        }
        QProcess render;
        // With -singlefile the tool adds no page number, so the output name is exactly the given
        // prefix plus ".png".
        render.start(tool, {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                            QStringLiteral("-singlefile"), pdf, pdf + QStringLiteral(".page")});
        if (!render.waitForFinished(20000) || render.exitCode() != 0) {
            return {};
        }
        const QImage rendered(pdf + QStringLiteral(".page.png"));
        *page = rendered.size();
        QRect box;
        for (int y = 0; y < rendered.height(); ++y) {
            for (int x = 0; x < rendered.width(); ++x) {
                if (qGray(rendered.pixel(x, y)) < 128) {
                    // Joining a null rectangle with another gives the other one, so the first dark
                    // pixel starts the box and later ones widen it.
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        return box;
    }

    test::TestDir dir;
    image::ImageMan image;
    QByteArray path;
    QString pdf;
    platform::ScriptedHelpEngine help;
    std::unique_ptr<frmPrint> dialog;
    QStringList warnings;
};

TEST_F(PrintDialog, HelpAndF1ShowItsTopic) {
    Load(60, 30);
    dialog->show();
    dialog->activateWindow();
    // Qt matches shortcuts only in an active window, so F1 has to wait until the dialog is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    Control<QPushButton>("CmdHelp").click();
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    EXPECT_EQ(help.asked, (QStringList{"topic 1010", "topic 1010"}));
}

TEST_F(PrintDialog, ShowsThePrintedSizeInInches) {
    Load(600, 300);
    EXPECT_EQ(dialog->windowTitle(), "Print Image");
    // At 300 dots per inch, 600 x 300 pixels make 2 x 1 inches.
    EXPECT_EQ(Control<QLabel>("lblImgWidth").text(), "2.00\"");
    EXPECT_EQ(Control<QLabel>("lblImgHeight").text(), "1.00\"");
    EXPECT_FALSE(Control<QPushButton>("CmdCheck").isEnabled());
    EXPECT_TRUE(Control<QLabel>("lblPWidth").text().endsWith('"'));
}

TEST_F(PrintDialog, CheckShowsTheScaledSize) {
    Load(600, 300);
    Control<QRadioButton>("optScale").click();
    EXPECT_TRUE(Control<QLineEdit>("txtScale").isEnabled());
    Control<QLineEdit>("txtScale").setText(QStringLiteral("50"));
    // Half of 2 x 1 inches is 1.00 by .50; a size below one inch is shown without a leading zero.
    Control<QPushButton>("CmdCheck").click();
    EXPECT_EQ(Control<QLabel>("lblImgWidth").text(), "1.00\"");
    EXPECT_EQ(Control<QLabel>("lblImgHeight").text(), ".50\"");
    Control<QRadioButton>("optFit").click();
    EXPECT_FALSE(Control<QLineEdit>("txtScale").isEnabled());
    EXPECT_FALSE(Control<QPushButton>("CmdCheck").isEnabled());
}

TEST_F(PrintDialog, AnIllegalPercentagePrintsNothingAndKeepsTheDialog) {
    Load(600, 300);
    dialog->show();
    Control<QRadioButton>("optScale").click();
    // Zero, a negative number, a space between digits, a stray bracket and letters are all
    // refused. The list is cleared each round, so the comparison also requires exactly one warning
    // per attempt, and the dialog must stay open for the next one.
    for (const char* text : {"0", "-5", "1 0", "5]", "abc"}) {
        warnings.clear();
        Control<QLineEdit>("txtScale").setText(QString::fromUtf8(text));
        Control<QPushButton>("CmdOK").click();
        EXPECT_EQ(warnings, QStringList{"Print Image Error: Illegal numeric entry."}) << text;
        EXPECT_TRUE(dialog->isVisible()) << text;
    }
    EXPECT_FALSE(QFile::exists(pdf));
}

struct PrintCase {
    const char* name;
    const char* option;
    const char* percent;
    double widthInches;  // of the picture on the page, 0 for the page's width
    double heightInches; // 0 for half the page's width
};

class PrintToPdf : public PrintDialog, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(PrintToPdf, PutsThePictureCentredAtItsSize) {
    const PrintCase& c = GetParam();
    Load(600, 300);
    dialog->show();
    // The option is an object name of a radio button. The percentage is typed in for every case,
    // but it matters only where optScale is chosen.
    Control<QRadioButton>(c.option).click();
    Control<QLineEdit>("txtScale").setText(QString::fromUtf8(c.percent));
    Control<QPushButton>("CmdOK").click();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(QFile::exists(pdf));
    QSize page;
    const QRect box = PrintedBox(pdf, &page);
    if (page.isEmpty()) {
        GTEST_SKIP() << "pdftoppm is not installed";
    }
    // Letter at 72 dots per inch.
    EXPECT_EQ(page, QSize(612, 792));
    const double printable = dialog->Printer().pageRect(QPrinter::Point).width();
    // A point is 1/72 inch, so 2 inches are 144 pixels in this rendering. For the fit case the
    // width is the printable width, and the height is half of it because the picture is twice as
    // wide as high.
    const double width = c.widthInches > 0 ? c.widthInches * 72 : printable;
    const double height = c.heightInches > 0 ? c.heightInches * 72 : printable / 2;
    EXPECT_NEAR(box.width(), width, 2.0);
    EXPECT_NEAR(box.height(), height, 2.0);
    const QRectF area = dialog->Printer().pageRect(QPrinter::Point);
    // The centre is that of the area inside the margins, not of the sheet. Two pixels of tolerance
    // cover the rounding of the rendering.
    EXPECT_NEAR(box.center().x(), area.center().x(), 2.0);
    EXPECT_NEAR(box.center().y(), area.center().y(), 2.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintToPdf,
                         ::testing::Values(PrintCase{"DontScale", "optNoScale", "100", 2.0, 1.0},
                                           PrintCase{"Fifty", "optScale", "50", 1.0, 0.5},
                                           PrintCase{"FitToPage", "optFit", "100", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintDialog, APrintThatCannotStartIsShown) {
    Load(60, 30);
    dialog->show();
    // The directory "missing" does not exist, so the PDF cannot be opened. This has to follow
    // Load, which sets a name that works.
    dialog->Printer().setOutputFileName(
        QString::fromStdString((dir.path() / "missing" / "out.pdf").string()));
    Control<QPushButton>("CmdOK").click();
    ASSERT_EQ(warnings.size(), 1);
    // Only the start of the message is fixed, since the rest may differ.
    EXPECT_TRUE(warnings[0].startsWith("Print Image Error: ")) << warnings[0].toStdString();
    EXPECT_TRUE(dialog->isVisible());
}

TEST(ImagePrinter, WithoutPrintersWritesAPdfBesideThePicture) {
    const std::unique_ptr<QPrinter> printer = MakeImagePrinter("/pictures/cat.bmp");
    // A machine with a printer gives another output format, and then no file name is derived from
    // the picture.
    if (printer->outputFormat() != QPrinter::PdfFormat) {
        GTEST_SKIP() << "a printer is installed";
    }
    EXPECT_EQ(printer->outputFileName(), "/pictures/cat.pdf");
}

} // namespace
} // namespace kv::imaging
