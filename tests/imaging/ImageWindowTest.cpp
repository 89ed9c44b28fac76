/*
 * Drives the real image window through its menu items and mouse, and checks the picture control,
 * the check marks and the clipboard afterwards. The fixture joins a window to its commands and
 * supplies hooks that answer questions and keep the colour choices, so no dialog opens. A typical
 * test writes a small picture to a temporary folder, opens it, triggers items by name and reads
 * the control. The file must be open before an item is triggered, because the items act on the
 * shown picture.
 */
#include "fixtures/ImageFixtures.h"
#include "imaging/ImageWindowCommands.h"
#include "play/windows/frmIM.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace kv::imaging {
namespace {

namespace fx = kv::fixtures;
using play::frmIM;

// The image window with its menus and hooks that record what they were asked.
class ImageWindow : public ::testing::Test {
protected:
    // The hooks capture the fixture and read its fields when they are called, so a test can change
    // answerYes or showRunning later and the next call sees the new value.
    void SetUp() override {
        ImageWindowHooks hooks;
        hooks.autoPlayActive = [this] { return showRunning; };
        hooks.askYesNo = [this](const QString& text, const QString& title) {
            // Title and text are joined, so one comparison checks both.
            asked.push_back(title + QStringLiteral(": ") + text);
            return answerYes;
        };
        hooks.choices = [this] { return choices; };
        hooks.setChoices = [this](const ImageColourChoices& next) { choices = next; };
        hooks.print = [this] { ++prints; };
        commands = new ImageWindowCommands(window, std::move(hooks));
    }

    QByteArray Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        return QByteArray::fromStdString(dir.Write(name, bytes).string());
    }

    // The file opens with the colour choices held at that moment, so choices made earlier in a
    // test carry over to the next picture. Pass drawn for a metafile, which the window treats
    // differently from a bitmap.
    void Open(const QByteArray& path, bool drawn = false) {
        play::ImageOpenOptions options;
        options.dither = choices.dither;
        options.reduce = choices.reduce;
        options.increase = choices.increase;
        options.drawnKind = drawn;
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        const play::ViewerContext context{
            play::ViewerScreen{settings::WindowsKind::Win95, screen, 18}, false};
        // On failure this leaves the helper only, and the test goes on with the window as it
        // stands.
        ASSERT_EQ(window.OpenImage(path, QStringLiteral("x"), options, context), 101);
    }

    QAction& Item(const char* name) {
        QAction* item = commands->Item(QLatin1String(name));
        EXPECT_NE(item, nullptr) << name;
        return *item;
    }

    // Returns the names of the checked items among the first count of a group, in index order.
    // Comparing the result with a single name proves that this item is checked and its neighbours
    // are not. The count must not exceed the items the group has, because each one is used as soon
    // as it is looked up.
    std::vector<std::string> Checked(const char* prefix, int count) {
        std::vector<std::string> checked;
        for (int index = 0; index < count; ++index) {
            const QString name = QStringLiteral("%1(%2)").arg(QLatin1String(prefix)).arg(index);
            if (commands->Item(name)->isChecked()) {
                checked.push_back(name.toStdString());
            }
        }
        return checked;
    }

    // The points are in the viewport's coordinates. For an unscrolled picture at 100 percent they
    // equal the picture's pixels, which the clipboard test relies on.
    void Drag(QPoint from, QPoint to) {
        QWidget* view = window.ImageMan1->viewport();
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    }

    test::TestDir dir;
    frmIM window;
    ImageWindowCommands* commands = nullptr;
    ImageColourChoices choices;
    bool showRunning = false;
    bool answerYes = true;
    int prints = 0;
    QStringList asked;
};

TEST_F(ImageWindow, HasItsMenusWithTheirStartingStates) {
    Open(Write("a.bmp", fx::BmpFile(40, 30, 24)));
    ASSERT_NE(window.MenuBar(), nullptr);
    EXPECT_EQ(Item("mnuRC(4)").text(), "&256 Colors (8 Bit)");
    EXPECT_EQ(Item("mnuDith(3)").text(), "&Floyd-Steinberg");
    EXPECT_EQ(Item("mnuView0(0)").text(), "Actual &View (1:1)");
    EXPECT_EQ(Item("mnuZoF(5)").text(), "1:8");
    EXPECT_FALSE(Item("mnuZiF(0)").isEnabled());
    EXPECT_FALSE(Item("mnuZoF(0)").isEnabled());
    EXPECT_EQ(Checked("mnuRC", 5), std::vector<std::string>{"mnuRC(0)"});
    EXPECT_EQ(Checked("mnuIC", 4), std::vector<std::string>{"mnuIC(0)"});
    EXPECT_EQ(Checked("mnuDith", 4), std::vector<std::string>{"mnuDith(0)"});
    EXPECT_EQ(Item("mnuCM").text(), "&KV");
    // The picture sits below the menus and the status panel, at its own size.
    EXPECT_EQ(window.ImageMan1->size(), QSize(40, 30));
    EXPECT_GE(window.ImageMan1->y(), frmIM::kStatusPanelHeight + 1);
}

TEST_F(ImageWindow, SaveAsIsAbsentUntilItsHookIsSet) {
    Open(Write("a.bmp", fx::BmpFile(40, 30, 24)));
    EXPECT_FALSE(Item("mnuFile0(0)").isVisible());
    int saves = 0;
    // The hook is set after the picture was opened, and the item must appear without opening it
    // again.
    commands->SetSaveAs([&saves] { ++saves; });
    EXPECT_TRUE(Item("mnuFile0(0)").isVisible());
    Item("mnuFile0(0)").trigger();
    EXPECT_EQ(saves, 1);
}

TEST_F(ImageWindow, ReduceAfterIncreaseLeavesOnlyTheReductionChecked) {
    // A 4-bit picture leaves room for the increase to 24 bits, so the first item makes a real
    // change: 2 to the power of 24 is 16777216 colours.
    Open(Write("a.bmp", fx::BmpFile(40, 30, 4)));
    Item("mnuIC(3)").trigger();
    EXPECT_EQ(Checked("mnuIC", 4), std::vector<std::string>{"mnuIC(3)"});
    EXPECT_EQ(window.ImageMan1->NumColors(), 16777216u);
    Item("mnuRC(4)").trigger();
    EXPECT_EQ(Checked("mnuRC", 5), std::vector<std::string>{"mnuRC(4)"});
    EXPECT_EQ(Checked("mnuIC", 4), std::vector<std::string>{"mnuIC(0)"});
    // The hook has stored the same result as the check marks: no dither, reduction 4, and the
    // increase back at 0.
    EXPECT_EQ(choices, (ImageColourChoices{0, 4, 0}));
    // An upper bound, because a reduced picture may need fewer colours than the palette allows.
    EXPECT_LE(window.ImageMan1->NumColors(), 256u);
    EXPECT_TRUE(commands->ImageEdited());
}

TEST_F(ImageWindow, NoneAnsweredNoKeepsThePictureAndTheChecks) {
    const QByteArray path = Write("a.bmp", fx::BmpFile(40, 30, 24));
    Open(path);
    // Choosing a reduction asks nothing; the single question counted below comes from the None
    // item.
    Item("mnuRC(1)").trigger();
    ASSERT_EQ(window.ImageMan1->NumColors(), 2u);
    answerYes = false;
    Item("mnuRC(0)").trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Reduce Colors: None: About to Restore Image.\nAll edits will be lost.  "
                        "Continue?");
    EXPECT_EQ(Checked("mnuRC", 5), std::vector<std::string>{"mnuRC(1)"});
    EXPECT_EQ(window.ImageMan1->NumColors(), 2u);
    // The same item answered with Yes reloads the picture, so the full 24-bit colours return along
    // with the check on None.
    answerYes = true;
    Item("mnuRC(0)").trigger();
    EXPECT_EQ(Checked("mnuRC", 5), std::vector<std::string>{"mnuRC(0)"});
    EXPECT_EQ(window.ImageMan1->NumColors(), 16777216u);
}

TEST_F(ImageWindow, DitheredReductionChangesTheShownCopyNotTheFile) {
    const std::vector<std::uint8_t> bytes = fx::BmpFile(64, 48, 24);
    const QByteArray path = Write("a.bmp", bytes);
    Open(path);
    // The dither method is chosen first, so that it is already in force when the next item reduces
    // the colours.
    Item("mnuDith(2)").trigger();
    Item("mnuRC(3)").trigger();
    EXPECT_EQ(window.ImageMan1->DitherMethod(), 2);
    EXPECT_LE(window.ImageMan1->NumColors(), 16u);
    Item("mnuMirror(0)").trigger();
    Item("mnuRotate(0)").trigger();
    Item("mnuEditO(7)").trigger();
    // The picture was 64 by 48, so a width of 48 shows that the sides were swapped.
    EXPECT_EQ(window.ImageMan1->PixelWidth(), 48);
    // Compares the file byte for byte with what was written, since edits belong to the copy in
    // memory.
    EXPECT_EQ(test::ReadWholeFile(path.toStdString()), std::string(bytes.begin(), bytes.end()));
}

struct ZoomItemCase {
    const char* name;
    const char* item;
    int zoom;
};

// The fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ZoomItems : public ImageWindow, public ::testing::WithParamInterface<ZoomItemCase> {};

TEST_P(ZoomItems, SetTheControlsScaleAndFitTheWindow) {
    Open(Write("a.bmp", fx::BmpFile(120, 90, 24)));
    Item(GetParam().item).trigger();
    EXPECT_EQ(window.ImageMan1->Zoom(), GetParam().zoom);
    // Integer arithmetic drops the fraction: 120 * 33 / 100 is 39, 120 * 12 / 100 is 14, and 200
    // percent gives 240.
    EXPECT_EQ(window.ImageMan1->width(), 120 * GetParam().zoom / 100);
    Item("mnuView0(0)").trigger();
    EXPECT_EQ(window.ImageMan1->Zoom(), 100);
    EXPECT_EQ(window.ImageMan1->width(), 120);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomItems,
                         ::testing::Values(ZoomItemCase{"Out1to3", "mnuZoF(2)", 33},
                                           ZoomItemCase{"Out1to8", "mnuZoF(5)", 12},
                                           ZoomItemCase{"In2to1", "mnuZiF(1)", 200}),
                         [](const auto& info) { return std::string(info.param.name); });

// Scale mode 2 switches off mnuView0(2), since a scaled picture cannot be zoomed in, but leaves
// mnuView0(3) on.
TEST_F(ImageWindow, AutoScaleTurnsZoomInOff) {
    Open(Write("a.bmp", fx::BmpFile(40, 30, 24)));
    EXPECT_TRUE(Item("mnuView0(2)").isEnabled());
    Item("mnuScale1(2)").trigger();
    EXPECT_EQ(window.ImageMan1->ScaleMode(), 2);
    EXPECT_EQ(Checked("mnuScale1", 3), std::vector<std::string>{"mnuScale1(2)"});
    EXPECT_FALSE(Item("mnuView0(2)").isEnabled());
    EXPECT_TRUE(Item("mnuView0(3)").isEnabled());
}

TEST_F(ImageWindow, AMetafileOpensWithoutSaveAsAndPrintAndScaled) {
    // With the hook in place the item is not held back for want of one, so its disabled state
    // below comes from the kind of picture.
    commands->SetSaveAs([] {});
    Open(Write("a.wmf", fx::PlaceableWmfFile()), true);
    EXPECT_FALSE(Item("mnuFile0(0)").isEnabled());
    EXPECT_FALSE(Item("mnuFile0(1)").isEnabled());
    EXPECT_EQ(window.ImageMan1->ScaleMode(), 1);
    EXPECT_EQ(Checked("mnuScale1", 3), std::vector<std::string>{"mnuScale1(1)"});
    // Scale mode 1, in which a metafile opens, rules out zooming in just as mode 2 does.
    EXPECT_FALSE(Item("mnuView0(2)").isEnabled());
    // A bitmap opened next has them back.
    Open(Write("a.bmp", fx::BmpFile(40, 30, 24)));
    EXPECT_TRUE(Item("mnuFile0(0)").isEnabled());
    EXPECT_TRUE(Item("mnuFile0(1)").isEnabled());
}

// The flag dcx picks the container to write, and enabled is the expected state of the two page
// items.
struct PagesCase {
    const char* name;
    int pages;
    bool dcx;
    bool enabled;
};

class PageItems : public ImageWindow, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(PageItems, AreEnabledForMoreThanOnePage) {
    const PagesCase& c = GetParam();
    QByteArray path;
    if (c.dcx) {
        std::vector<std::vector<std::uint8_t>> pages;
        for (int page = 0; page < c.pages; ++page) {
            // Pages grow by one pixel, 20, 21, 22 and so on, so that the width tells which page is
            // shown.
            pages.push_back(fx::PcxFile(20 + page, 10, 8, 1));
        }
        path = Write("a.dcx", fx::DcxFile(pages));
    } else {
        path = QByteArray::fromStdString((dir.path() / "a.tif").string());
        ASSERT_TRUE(fx::WriteTiffPages(path.toStdString(), 20, 10, c.pages, 72));
    }
    Open(path);
    EXPECT_EQ(Item("mnuView0(6)").isEnabled(), c.enabled);
    EXPECT_EQ(Item("mnuView0(7)").isEnabled(), c.enabled);
    if (c.enabled) {
        Item("mnuView0(6)").trigger();
        EXPECT_EQ(window.ImageMan1->Page(), 2);
        // The width proves that the second page's picture is displayed, not merely that the page
        // number moved. The TIFF case expects the same 21.
        EXPECT_EQ(window.ImageMan1->PixelWidth(), 21);
        Item("mnuView0(7)").trigger();
        // The first step back reaches page 1; the second must stay there.
        Item("mnuView0(7)").trigger();
        EXPECT_EQ(window.ImageMan1->Page(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PageItems,
                         ::testing::Values(PagesCase{"DcxOfThree", 3, true, true},
                                           PagesCase{"DcxOfOne", 1, true, false},
                                           PagesCase{"TiffOfTwo", 2, false, true},
                                           PagesCase{"TiffOfOne", 1, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageWindow, MenusAreOffDuringAShow) {
    // Set before opening, because the window consults the hook while it prepares its menus for a
    // picture.
    showRunning = true;
    Open(Write("a.bmp", fx::BmpFile(40, 30, 24)));
    for (const char* menu : {"mnuFile", "mnuEdit", "mnuInfo", "mnuView", "mnuCM"}) {
        EXPECT_FALSE(Item(menu).isEnabled()) << menu;
    }
    showRunning = false;
    // The menus are checked again after another picture has been opened, not right after the flag
    // changes.
    Open(Write("b.bmp", fx::BmpFile(40, 30, 24)));
    EXPECT_TRUE(Item("mnuEdit").isEnabled());
}

TEST_F(ImageWindow, AZeroWidthDragShowsTheRectangleAndAsksNothing) {
    Open(Write("a.bmp", fx::BmpFile(80, 60, 24)));
    // The clipboard is shared by the whole process, so an image left by another test would upset
    // the check for none.
    QApplication::clipboard()->clear();
    // Both ends have x = 10, so the region is empty: the label still follows the drag, but there
    // is nothing to copy and no question.
    Drag({10, 10}, {10, 50});
    EXPECT_EQ(window.Label1->text(), "(10,10) - (10,50)");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(QApplication::clipboard()->image().isNull());
}

TEST_F(ImageWindow, ADraggedRegionGoesToTheClipboardAsThePicturesPixels) {
    Open(Write("a.bmp", fx::BmpFile(80, 60, 24)));
    QApplication::clipboard()->clear();
    Drag({10, 20}, {40, 35});
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], "Copy to Clipboard: Copy the selected region to Clipboard?");
    const QImage copied = QApplication::clipboard()->image();
    // From (10,20) to (40,35) is 30 by 15, with the end corner left out.
    ASSERT_EQ(copied.size(), QSize(30, 15));
    const QImage shown = window.ImageMan1->ShownImage();
    // Two opposite corners and one point inside. Adding the drag's start maps them back to the
    // picture, so (29,14) is compared with (39,34). The mask drops the alpha byte, leaving the
    // colour alone to count.
    for (const QPoint at : {QPoint(0, 0), QPoint(29, 14), QPoint(7, 3)}) {
        EXPECT_EQ(copied.pixel(at) & 0xFFFFFF, shown.pixel(at + QPoint(10, 20)) & 0xFFFFFF);
    }
}

TEST_F(ImageWindow, CopyPutsTheWholePictureOnTheClipboard) {
    Open(Write("a.bmp", fx::BmpFile(50, 40, 24)));
    Item("mnuEditO(0)").trigger();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(50, 40));
}

TEST_F(ImageWindow, PrintGoesToItsHook) {
    Open(Write("a.bmp", fx::BmpFile(50, 40, 24)));
    Item("mnuFile0(1)").trigger();
    EXPECT_EQ(prints, 1);
}

// Reduces, turns and enlarges the picture, then undoes it all with one item. Without the reload
// the turned picture would be 40 wide rather than 50, and the zoom 200. The reduction was chosen
// after opening, so it is dropped and its check returns to None.
TEST_F(ImageWindow, RestoreReloadsTheFileWithTheChoicesItOpenedWith) {
    Open(Write("a.bmp", fx::BmpFile(50, 40, 24)));
    Item("mnuRC(2)").trigger();
    Item("mnuRotate(0)").trigger();
    Item("mnuZiF(1)").trigger();
    Item("mnuFile0(3)").trigger();
    EXPECT_EQ(window.ImageMan1->PixelWidth(), 50);
    EXPECT_EQ(window.ImageMan1->Zoom(), 100);
    EXPECT_EQ(window.ImageMan1->NumColors(), 16777216u);
    EXPECT_EQ(Checked("mnuRC", 5), std::vector<std::string>{"mnuRC(0)"});
}

} // namespace
} // namespace kv::imaging
