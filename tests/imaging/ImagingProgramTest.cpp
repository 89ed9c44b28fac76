// The image window, its printing and the palette window in the started program: the main
// window's print command and palette item reach them.
#include "app/Session.h"
#include "app/Startup.h"
#include "files/DialogScript.h"
#include "fixtures/ImageFixtures.h"
#include "platform/desktop/ScriptedServices.h"
#include "platform/image/ImageFile.h"
#include "shell/FM1.h"
#include "shell/StartedProgram.h"
#include "support/TestDir.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace kv {
namespace {

namespace fx = kv::fixtures;

// The program is declared after the session, the scripted services and the test directory, so it
// is destroyed before them. The picture path stays empty until Start writes the file, and
// imageWindow stays null until OpenInImageWindow has found the window, so a test calls Start, then
// OpenInImageWindow, then the helpers that use that window.
class ImagingProgram : public ::testing::Test {
protected:
    void TearDown() override {
        // The program is still null when a test skips before Start, as the print test does on a
        // machine with a printer.
        if (program && program->MainWindow()) {
            program->MainWindow()->close();
        }
    }

    shell::FM1& Start() {
        home.MakeDir("windows");
        // The picture is written before the program starts. Its bytes are kept in the fixture so
        // that a test can compare the file on disk with them afterwards.
        picture = home.Write("tree/a.bmp", bytes);
        app::StartOptions options;
        options.programHome = QString::fromStdString(home.path().string());
        options.shareDir = QStringLiteral(KV_SOURCE_DIR);
        options.effects = false;
        options.headlessMedia = true;
        return kv::test::StartScripted(options, home.path(), handles, session, program);
    }

    void OpenInImageWindow(shell::FM1& window) {
        // The setting comes before the selection, because selecting the file is the step that must
        // bring up frmIM.
        session->settings.init.imageView = 1;
        window.SelectCommandLineFiles({QByteArray::fromStdString(picture.string())});
        // Work that the selection left in the event queue has to run before the window is looked
        // for.
        QApplication::processEvents();
        imageWindow = Form("frmIM");
        ASSERT_NE(imageWindow, nullptr);
        ASSERT_TRUE(imageWindow->isVisible());
    }

    static QWidget* Form(const char* name) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String(name)) {
                return widget;
            }
        }
        return nullptr;
    }

    QAction& ImageItem(const char* name) {
        QAction* item = imageWindow->findChild<QAction*>(QLatin1String(name));
        EXPECT_NE(item, nullptr) << name;
        return *item;
    }

    // A palette window that was never created and one that exists but is hidden both count as not
    // shown, so tests need not know which of the two happens.
    bool PaletteShown() {
        QWidget* palette = Form("Palette");
        return palette && palette->isVisible();
    }

    test::TestDir home;
    std::vector<std::uint8_t> bytes = fx::BmpFile(60, 40, 4);
    std::filesystem::path picture;
    platform::ScriptedServices handles{};
    std::unique_ptr<app::Session> session;
    std::unique_ptr<app::Program> program;
    QWidget* imageWindow = nullptr;
};

// The palette is toggled by the main window's item, by the image window's item and by Esc in the
// palette itself. After each step the checks must agree with what is on screen, whichever window
// caused the change.
TEST_F(ImagingProgram, ThePaletteChecksOfBothWindowsFollowThePaletteWindow) {
    shell::FM1& window = Start();
    OpenInImageWindow(window);
    QAction* mainItem = window.menus.Item(QStringLiteral("mnuO(11)"));
    ASSERT_NE(mainItem, nullptr);
    ASSERT_TRUE(mainItem->isEnabled());
    QAction& imageItem = ImageItem("mnuEditO(9)");

    mainItem->trigger();
    EXPECT_TRUE(PaletteShown());
    EXPECT_TRUE(mainItem->isChecked());
    EXPECT_TRUE(imageItem.isChecked());

    imageItem.trigger();
    EXPECT_FALSE(PaletteShown());
    EXPECT_FALSE(mainItem->isChecked());
    EXPECT_FALSE(imageItem.isChecked());

    imageItem.trigger();
    ASSERT_TRUE(PaletteShown());
    EXPECT_TRUE(mainItem->isChecked());
    // Esc triggers neither menu item, so both checks can clear only if the closing of the palette
    // itself reaches the two menus.
    QTest::keyClick(Form("Palette"), Qt::Key_Escape);
    EXPECT_FALSE(PaletteShown());
    EXPECT_FALSE(mainItem->isChecked());
    EXPECT_FALSE(imageItem.isChecked());
}

TEST_F(ImagingProgram, ThePaletteWindowGoesWithTheImageWindow) {
    shell::FM1& window = Start();
    OpenInImageWindow(window);
    ImageItem("mnuEditO(9)").trigger();
    ASSERT_TRUE(PaletteShown());
    // The key goes to the image window, not to the palette. The palette must close along with it,
    // and the main window, which stays open, must lose its check.
    QTest::keyClick(imageWindow, Qt::Key_Escape);
    EXPECT_FALSE(imageWindow->isVisible());
    EXPECT_FALSE(PaletteShown());
    EXPECT_FALSE(window.menus.Item(QStringLiteral("mnuO(11)"))->isChecked());
}

TEST_F(ImagingProgram, PrintImagePrintsThePictureOfTheImageWindowToAPdfBesideIt) {
    // With a printer installed the output would not go to a PDF beside the picture, so there would
    // be no file to look for.
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        GTEST_SKIP() << "a printer is installed";
    }
    shell::FM1& window = Start();
    OpenInImageWindow(window);
    test::DialogScript script;
    script.Then([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "frmPrint");
        dialog.findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
    });
    // The script is started before the command, since the dialog has to be answered while
    // FileCommand is running. Done is checked as soon as the command returns.
    script.Start();
    window.FileCommand(shell::kPrint);
    EXPECT_TRUE(script.Done());
    const std::filesystem::path pdf = home.path() / "tree" / "a.pdf";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // A reverse search from position 0 can match only at the very start, so the result 0 means
    // that the file begins with the PDF signature.
    EXPECT_EQ(test::ReadWholeFile(pdf).rfind("%PDF", 0), 0u);
    EXPECT_EQ(test::ReadWholeFile(picture), std::string(bytes.begin(), bytes.end()));
}

TEST_F(ImagingProgram, SaveAsOfTheImageWindowWritesItsPictureUnderTheNewName) {
    shell::FM1& window = Start();
    OpenInImageWindow(window);
    QAction& saveAs = ImageItem("mnuFile0(0)");
    ASSERT_TRUE(saveAs.isVisible()) << "the program gives the image window its Save As";
    test::DialogScript script;
    script.Then([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "frmSave");
        EXPECT_EQ(dialog.windowTitle(), "Save As Options");
        // A bare name without a directory must land beside the picture, which is why the copy is
        // looked for in "tree".
        dialog.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText("copy.bmp");
        dialog.findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
    });
    script.Start();
    saveAs.trigger();
    EXPECT_TRUE(script.Done());
    const auto copy = image::ImageFile::Load((home.path() / "tree" / "copy.bmp").string());
    ASSERT_TRUE(copy.Ok());
    EXPECT_EQ(copy.image.facts.width, 60);
    EXPECT_EQ(copy.image.facts.height, 40);
    // Saving under a new name must leave the source picture byte for byte as it was.
    EXPECT_EQ(test::ReadWholeFile(picture), std::string(bytes.begin(), bytes.end()));
}

TEST_F(ImagingProgram, TheImageWindowsColourChoicesAreTheMainWindowsToo) {
    shell::FM1& window = Start();
    OpenInImageWindow(window);
    // The choice is made in the image window, yet it must arrive in the shared settings and in the
    // main window's menu, where item 2 gains the check and item 0 has none.
    ImageItem("mnuRC(2)").trigger();
    EXPECT_EQ(session->settings.init.colourReduction, 2);
    EXPECT_TRUE(window.menus.Item(QStringLiteral("mnuRC(2)"))->isChecked());
    EXPECT_FALSE(window.menus.Item(QStringLiteral("mnuRC(0)"))->isChecked());
}

} // namespace
} // namespace kv
