/*
 * Drives a transport strip of picture buttons and a slider with simulated input and checks what it
 * shows and signals. The fixture puts the strip in a visible window, and the tests set cells and
 * slider values as the program would, then press, click or page as the user would. Signal spies
 * tell the two apart: the user's actions must be reported, the program's own changes must not.
 */
#include "play/windows/TransportStrip.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace kv::play {
namespace {

class TransportStripTest : public ::testing::Test {
protected:
    TransportStripTest() {
        loaded_ = strips_.Load(QStringLiteral(KV_PICTURES_DIR));
        window_.resize(300, 80);
        strip_ = new TransportStrip(strips_.RC_CC, &window_, &window_);
        strip_->Sld_MCI->setGeometry(0, 30, 250, 20);
        window_.show();
    }

    // Finds a button by its object name, such as "CmdCntrl(3)", so the names are part of what is
    // tested. The result is null if there is no such button.
    PictureButton* Button(int index) {
        return window_.findChild<PictureButton*>(QStringLiteral("CmdCntrl(%1)").arg(index));
    }

    PictureStrips strips_;
    bool loaded_ = false;
    QWidget window_;
    TransportStrip* strip_ = nullptr;
};

TEST_F(TransportStripTest, StartsGreyedAndDisabled) {
    ASSERT_TRUE(loaded_);
    for (int i = 0; i < TransportStrip::kButtons; ++i) {
        ASSERT_NE(Button(i), nullptr) << i;
        // Greyed pictures come first in the strip in button order, so a new button's cell equals
        // its index.
        EXPECT_EQ(strip_->ButtonCell(i), i);
        EXPECT_FALSE(strip_->ButtonEnabled(i));
    }
    EXPECT_FALSE(strip_->MeansPlay());
    EXPECT_NE(window_.findChild<QSlider*>(QStringLiteral("Sld_MCI")), nullptr);
}

// Each pressed cell is the shown cell plus 7. Button 0 appears twice because it shows play (7,
// pressed 14) or pause (13, pressed 20).
TEST_F(TransportStripTest, PressingShowsThePressedPictureUntilReleased) {
    struct Case {
        int button;
        int cell;
        int pressed;
    };
    const Case cases[] = {{0, 7, 14},  {0, 13, 20}, {1, 8, 15}, {2, 9, 16},
                          {3, 10, 17}, {4, 11, 18}, {5, 12, 19}};
    for (const Case& c : cases) {
        strip_->SetButtonCell(c.button, c.cell);
        strip_->SetButtonEnabled(c.button, true);
        // New spies for every case, so the counts start at zero. ButtonPressed comes with the
        // press, ButtonClicked not before the release.
        QSignalSpy pressed(strip_, &TransportStrip::ButtonPressed);
        QSignalSpy clicked(strip_, &TransportStrip::ButtonClicked);
        QTest::mousePress(Button(c.button), Qt::LeftButton);
        EXPECT_EQ(Button(c.button)->ShownCell(), c.pressed) << c.button << " " << c.cell;
        ASSERT_EQ(pressed.count(), 1);
        EXPECT_EQ(pressed.at(0).at(0).toInt(), c.button);
        EXPECT_EQ(clicked.count(), 0);
        QTest::mouseRelease(Button(c.button), Qt::LeftButton);
        EXPECT_EQ(Button(c.button)->ShownCell(), c.cell);
        ASSERT_EQ(clicked.count(), 1);
        EXPECT_EQ(clicked.at(0).at(0).toInt(), c.button);
    }
}

TEST_F(TransportStripTest, AGreyedButtonDoesNothing) {
    QSignalSpy clicked(strip_, &TransportStrip::ButtonClicked);
    QTest::mouseClick(Button(3), Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(Button(3)->ShownCell(), 3);
}

// The meaning of button 0 is read from the cell it shows, so changing the picture also changes
// what MeansPlay returns.
TEST_F(TransportStripTest, PlayIsTheButtonShowingCellSeven) {
    strip_->SetButtonCell(0, kCellPlay);
    EXPECT_TRUE(strip_->MeansPlay());
    strip_->SetButtonCell(0, kCellPause);
    EXPECT_FALSE(strip_->MeansPlay());
    strip_->SetButtonCell(0, kCellGreyedFirst);
    EXPECT_FALSE(strip_->MeansPlay());
}

// The limits are part of the check: a maximum of 40000 is cut to 32767 and a value of -5 becomes
// 0, and neither setter sends SliderMoved.
TEST_F(TransportStripTest, OnlyTheUsersSliderMovesAreReported) {
    QSignalSpy moved(strip_, &TransportStrip::SliderMoved);
    strip_->SetSliderMaximum(40000);
    EXPECT_EQ(strip_->SliderMaximum(), 32767);
    strip_->SetSliderValue(100);
    EXPECT_EQ(strip_->SliderValue(), 100);
    strip_->SetSliderValue(-5);
    EXPECT_EQ(strip_->SliderValue(), 0);
    EXPECT_EQ(moved.count(), 0);

    // Triggers the slider's own page step, which counts as a move by the user. The signal must
    // carry the value the slider has afterwards.
    strip_->Sld_MCI->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), strip_->SliderValue());
    EXPECT_GT(strip_->SliderValue(), 0);
}

TEST_F(TransportStripTest, TheProgramLoweringTheMaximumIsNoMove) {
    strip_->SetSliderMaximum(1000);
    strip_->SetSliderValue(900);
    QSignalSpy moved(strip_, &TransportStrip::SliderMoved);
    // The value 900 no longer fits and is pulled down to 10. The slider changes its value by
    // itself here, yet that must not reach listeners as a user's move.
    strip_->SetSliderMaximum(10);
    EXPECT_EQ(strip_->SliderValue(), 10);
    EXPECT_EQ(moved.count(), 0);
}

// A null second argument means no slider. The setters then do nothing and both getters return 0,
// so callers need not ask HasSlider first.
TEST(TransportStripWithoutSlider, HasOnlyTheButtons) {
    PictureStrips strips;
    ASSERT_TRUE(strips.Load(QStringLiteral(KV_PICTURES_DIR)));
    QWidget window;
    TransportStrip strip(strips.RC_CC, nullptr, &window);
    EXPECT_FALSE(strip.HasSlider());
    strip.SetSliderValue(5);
    strip.SetSliderMaximum(5);
    EXPECT_EQ(strip.SliderValue(), 0);
    EXPECT_EQ(strip.SliderMaximum(), 0);
    EXPECT_EQ(window.findChild<QSlider*>(), nullptr);
}

} // namespace
} // namespace kv::play
