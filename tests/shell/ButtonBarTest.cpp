/*
 * Checks a bar of picture buttons through the actions handed to it: SetAction decides which
 * buttons show, where they lie and which cell they draw. The strip is loaded once for the suite,
 * while each test gets a fresh bar and three fresh actions. A test finds a button by its object
 * name, changes an action or sends mouse events, then reads position, cell number or painted
 * pixels. A picture takes three cells, normal, pressed and greyed, so picture 9 gives 27, 28 and
 * 29.
 */
#include "shell/buttons/ButtonBar.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace kv::shell;

namespace {

// A bar of three buttons, 2, 5 and 9, drawn with pictures 2, 5 and 9 of the main toolbar's
// strip; 5 starts a group.
class ButtonBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        loaded_ = rcBB_.Load(QStringLiteral(KV_PICTURES_DIR "/rcBB.svg"), {28, 26});
    }
    // The load result is asserted here, so a strip that fails to load fails each test before its
    // body runs. The bar must be shown, because isVisible() is false for a child of a hidden
    // parent.
    void SetUp() override {
        ASSERT_TRUE(loaded_);
        bar.show();
    }

    PictureButton& Button(int index) {
        auto* button = bar.findChild<PictureButton*>(QStringLiteral("BButton(%1)").arg(index));
        EXPECT_NE(button, nullptr) << index;
        return *button;
    }
    // The button as it is painted now is the strip's cell.
    static bool Shows(PictureButton& button, int cell) {
        // QImage equality also compares the pixel format, so both sides are brought to ARGB32
        // first.
        return button.grab().toImage().convertToFormat(QImage::Format_ARGB32) ==
               rcBB_.CellImage(cell).convertToFormat(QImage::Format_ARGB32);
    }

    static inline PictureClip rcBB_;
    static inline bool loaded_ = false;
    ButtonBar bar{"BButton", {{2, &rcBB_, 2, false}, {5, &rcBB_, 5, true}, {9, &rcBB_, 9, false}}};
    QAction remove{"Delete"};
    QAction save{"Save As"};
    QAction view{"View 1:1"};
};

TEST_F(ButtonBarTest, AButtonWithoutAnActionIsHiddenAndTheOthersCloseUp) {
    EXPECT_FALSE(Button(2).isVisible());
    bar.SetAction(2, &remove);
    bar.SetAction(9, &view);
    EXPECT_TRUE(Button(2).isVisible());
    EXPECT_FALSE(Button(5).isVisible());
    EXPECT_EQ(Button(2).pos(), QPoint(0, 0));
    EXPECT_EQ(Button(9).pos(), QPoint(28, 0));
    bar.SetAction(5, &save);
    // 5 starts a group: a gap before it.
    EXPECT_GT(Button(5).x(), 28);
    // The gap belongs to button 5 alone: 9 follows it directly, one button width of 28 further on.
    EXPECT_EQ(Button(9).x(), Button(5).x() + 28);
    EXPECT_EQ(bar.sizeHint(), QSize(Button(9).x() + 28, 26));
    bar.SetAction(5, nullptr);
    EXPECT_FALSE(Button(5).isVisible());
    EXPECT_EQ(Button(9).pos(), QPoint(28, 0));
}

TEST_F(ButtonBarTest, AButtonFollowsItsActionsEnabledStateAndPicture) {
    bar.SetAction(5, &save);
    EXPECT_TRUE(Button(5).isEnabled());
    EXPECT_EQ(Button(5).Cell(), 15);
    EXPECT_TRUE(Shows(Button(5), 15));
    save.setEnabled(false);
    EXPECT_FALSE(Button(5).isEnabled());
    // Picture 5 starts at cell 3 * 5 = 15, and its greyed cell is two further on, 17.
    EXPECT_EQ(Button(5).Cell(), 17);
    EXPECT_TRUE(Shows(Button(5), 17));
    save.setEnabled(true);
    EXPECT_EQ(Button(5).Cell(), 15);
    save.setVisible(false);
    EXPECT_FALSE(Button(5).isVisible());
    save.setVisible(true);
    EXPECT_TRUE(Button(5).isVisible());
}

TEST_F(ButtonBarTest, PressingShowsThePressedCellAndReleasingTheReleasedOne) {
    // View 1:1 as the player leaves it while a sound plays: greyed (cell 29), and enabled again.
    bar.SetAction(9, &view);
    view.setEnabled(false);
    EXPECT_TRUE(Shows(Button(9), 29));
    view.setEnabled(true);
    QTest::mousePress(&Button(9), Qt::LeftButton);
    EXPECT_EQ(Button(9).ShownCell(), 28);
    EXPECT_TRUE(Shows(Button(9), 28));
    QTest::mouseRelease(&Button(9), Qt::LeftButton);
    EXPECT_EQ(Button(9).ShownCell(), 27);
    EXPECT_TRUE(Shows(Button(9), 27));
}

TEST_F(ButtonBarTest, AClickTriggersTheActionOnlyWhileItIsEnabled) {
    bar.SetAction(2, &remove);
    QSignalSpy triggered(&remove, &QAction::triggered);
    QTest::mouseClick(&Button(2), Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
    remove.setEnabled(false);
    QTest::mouseClick(&Button(2), Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
    // A button given another action triggers only the new one.
    QSignalSpy saved(&save, &QAction::triggered);
    // The old action is enabled again before the swap, so a connection left over from it would
    // raise its count to 2.
    remove.setEnabled(true);
    bar.SetAction(2, &save);
    QTest::mouseClick(&Button(2), Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(saved.count(), 1);
    // The old action no longer moves it.
    remove.setEnabled(false);
    EXPECT_TRUE(Button(2).isEnabled());
}

TEST_F(ButtonBarTest, AnActionThatGoesAwayHidesItsButton) {
    // The bar gets a plain pointer and the test keeps ownership, so reset() destroys the action
    // while the bar still shows it.
    auto action = std::make_unique<QAction>("Batch");
    bar.SetAction(9, action.get());
    ASSERT_TRUE(Button(9).isVisible());
    action.reset();
    EXPECT_FALSE(Button(9).isVisible());
    EXPECT_EQ(bar.Action(9), nullptr);
}

TEST_F(ButtonBarTest, AnIndexTheBarDoesNotHaveIsLeftAlone) {
    bar.SetAction(3, &remove);
    EXPECT_EQ(bar.Button(3), nullptr);
    EXPECT_EQ(bar.Action(3), nullptr);
    EXPECT_EQ(bar.Indexes(), (std::vector<int>{2, 5, 9}));
}

} // namespace
