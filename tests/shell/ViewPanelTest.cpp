/*
 * Clicks the two picture buttons of a ViewPanel and checks both the pictures they draw and the
 * signals the panel sends. The clip of pictures is loaded once for the suite and shared, while
 * each test gets its own panel built on it. Buttons are found by object name, and a drawn button
 * is matched against a numbered cell of the same clip.
 */
#include "shell/buttons/ViewPanel.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv::shell;

namespace {

class ViewPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        loaded_ = picClip3_.Load(QStringLiteral(KV_PICTURES_DIR "/PicClip3.svg"), {24, 22});
    }
    void SetUp() override {
        // A fatal failure here skips the test body, so no picture is compared against a clip that
        // did not load.
        ASSERT_TRUE(loaded_);
        panel.show();
    }
    PictureButton& Image(int n) {
        auto* image = panel.findChild<PictureButton*>(QStringLiteral("Image%1").arg(n));
        EXPECT_NE(image, nullptr);
        return *image;
    }
    static bool Shows(PictureButton& button, int cell) {
        // QImage equality also depends on the pixel format, so both sides are converted to ARGB32
        // before the comparison.
        return button.grab().toImage().convertToFormat(QImage::Format_ARGB32) ==
               picClip3_.CellImage(cell).convertToFormat(QImage::Format_ARGB32);
    }

    static inline PictureClip picClip3_;
    static inline bool loaded_ = false;
    ViewPanel panel{picClip3_};
};

TEST_F(ViewPanelTest, TheToggleSwitchesOffAndOnAndReportsEachClick) {
    QSignalSpy toggled(&panel, &ViewPanel::toggled);
    ASSERT_TRUE(panel.ViewScreenOn());
    EXPECT_TRUE(Shows(Image(4), 0));
    QTest::mouseClick(&Image(4), Qt::LeftButton);
    EXPECT_FALSE(panel.ViewScreenOn());
    EXPECT_TRUE(Shows(Image(4), 1));
    QTest::mouseClick(&Image(4), Qt::LeftButton);
    EXPECT_TRUE(panel.ViewScreenOn());
    EXPECT_TRUE(Shows(Image(4), 0));
    // Fatal on a wrong count, because the next lines index the first and second recorded signals.
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_FALSE(toggled[0][0].toBool());
    EXPECT_TRUE(toggled[1][0].toBool());
}

TEST_F(ViewPanelTest, HeldDownTheToggleShowsTheStateItSwitchesTo) {
    QTest::mousePress(&Image(4), Qt::LeftButton);
    // Cell 1 is the picture for off, shown while the button is still down; after release it stays,
    // since the state is now off.
    EXPECT_TRUE(Shows(Image(4), 1));
    QTest::mouseRelease(&Image(4), Qt::LeftButton);
    EXPECT_TRUE(Shows(Image(4), 1));
    EXPECT_FALSE(panel.ViewScreenOn());
}

TEST_F(ViewPanelTest, SettingTheStateShowsItWithoutReportingIt) {
    QSignalSpy toggled(&panel, &ViewPanel::toggled);
    panel.SetViewScreenOn(false);
    EXPECT_FALSE(panel.ViewScreenOn());
    EXPECT_TRUE(Shows(Image(4), 1));
    EXPECT_EQ(toggled.count(), 0);
}

TEST_F(ViewPanelTest, TheAudioControllerButtonAsksForTheController) {
    QSignalSpy requested(&panel, &ViewPanel::audioControllerRequested);
    QSignalSpy toggled(&panel, &ViewPanel::toggled);
    EXPECT_TRUE(Shows(Image(5), 5));
    QTest::mousePress(&Image(5), Qt::LeftButton);
    // Unlike the toggle, this button falls back to its resting cell: 5, then 4 while held, then 5
    // again.
    EXPECT_TRUE(Shows(Image(5), 4));
    QTest::mouseRelease(&Image(5), Qt::LeftButton);
    EXPECT_TRUE(Shows(Image(5), 5));
    EXPECT_EQ(requested.count(), 1);
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_TRUE(panel.ViewScreenOn());
}

TEST_F(ViewPanelTest, DisabledButtonsShowTheirGreyedPicturesAndReportNothing) {
    QSignalSpy requested(&panel, &ViewPanel::audioControllerRequested);
    QSignalSpy toggled(&panel, &ViewPanel::toggled);
    panel.SetViewScreenEnabled(false);
    panel.SetAudioControllerEnabled(false);
    EXPECT_TRUE(Shows(Image(4), 2));
    EXPECT_TRUE(Shows(Image(5), 3));
    QTest::mouseClick(&Image(4), Qt::LeftButton);
    QTest::mouseClick(&Image(5), Qt::LeftButton);
    EXPECT_EQ(requested.count(), 0);
    EXPECT_EQ(toggled.count(), 0);
    panel.SetAudioControllerEnabled(true);
    EXPECT_TRUE(Shows(Image(5), 5));
}

} // namespace
