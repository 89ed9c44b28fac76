// The full-screen window and its backdrop as the player windows wire them: Tab and the mouse,
// the view set aside behind the main window and brought back, and the user's close with and
// without a running show.
#include "fixtures/ImageFixtures.h"
#include "play/windows/PlayerWindows.h"
#include "settings/InitOptions.h"
#include "support/TestDir.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kv::play {
namespace {

using info::CurrentPlayer;

// The player windows with every hook recording its call; a picture shown full screen.
class FullScreenPairTest : public ::testing::Test {
protected:
    // The picture has to be on disk before OpenPicture runs, because the windows get only its
    // path. The same path also serves as the backdrop's picture.
    void SetUp() override {
        ASSERT_TRUE(pictures_.Load(QStringLiteral(KV_PICTURES_DIR)));
        const auto bmp = fixtures::BmpFile(40, 30, 24);
        picture_ = QByteArray::fromStdString(
            dir_.Write("PIC.BMP", std::string(bmp.begin(), bmp.end())).string());
    }

    // `withShowHooks`: the three hooks a show sets.
    void Make(bool withShowHooks) {
        ViewerHooks hooks;
        // Plays the host's part in a close. The window to close is picked by CurrentPlayer, so
        // Close has to run before the field is reset to NoPlayer.
        hooks.closeMedia = [this] {
            Note("closeMedia");
            windows_->Close(playback_.CurrentPlayer);
            playback_.CurrentPlayer = CurrentPlayer::NoPlayer;
            // The cover is unloaded from here only when no show is marked as running. exitShow
            // clears that mark, so in a close that logs exitShow before closeMedia this branch is
            // taken.
            if (!playback_.AutoPLAYActive) {
                windows_->UnloadCover();
            }
        };
        hooks.afterUserClose = [this] { Note("afterUserClose"); };
        hooks.showMainWindow = [this] { Note("showMainWindow"); };
        hooks.messageOwner = [this](QWidget* owner) {
            owner_ = owner;
            ownerSet_ = true;
        };
        // One hook reports both directions. Two different log entries let a test check the
        // direction as well as the order against the other calls.
        hooks.fullScreenSetAside = [this](bool aside) { Note(aside ? "setAside" : "backInFront"); };
        // When this is skipped the three hooks stay empty functions, which is how a test checks
        // input that no show has wired.
        if (withShowHooks) {
            hooks.toggleShowControl = [this] { Note("toggleShowControl"); };
            // Clears AutoPLAYActive as well as logging, so whatever runs after this hook sees the
            // show as ended.
            hooks.exitShow = [this] {
                Note("exitShow");
                playback_.AutoPLAYActive = false;
            };
            // The action number becomes part of the log entry, so action 0 is recorded as
            // "showCommand 0" and a wrong number fails the comparison.
            hooks.showCommand = [this](int action) {
                Note("showCommand " + std::to_string(action));
            };
        }
        ViewerSetup setup;
        setup.headlessMedia = true;
        // A stretched backdrop gives the cover a control to press on.
        setup.fullScreen = [this] {
            FullScreenSettings settings;
            settings.coverPicture = picture_;
            settings.coverMode = 2;
            return settings;
        };
        // The setup and hooks are moved away here, so they must be complete by now. What tests
        // change later is playback_, which the hooks read at the time they are called.
        windows_ = std::make_unique<PlayerWindows>(playback_, init_, pictures_, std::move(setup),
                                                   std::move(hooks));
    }

    // CurrentPlayer is set before Open because the closeMedia hook later uses it to pick the
    // window to close. A test may call this again after a close, as the set-aside test does.
    void OpenPicture() {
        playback_.CurrentPlayer = CurrentPlayer::FullScreenImage;
        ASSERT_EQ(windows_->Open({CurrentPlayer::FullScreenImage, picture_, {}, "BMP"}), 1);
        ASSERT_TRUE(windows_->FullScreen().isVisible());
        ASSERT_TRUE(windows_->Cover().isVisible());
        // Calls made while opening are dropped, so a test compares only what its own input caused.
        // owner_ is kept, since opening is what reports it.
        calls_.clear();
    }

    void Note(const std::string& call) { calls_.push_back(call); }

    test::TestDir dir_;
    PictureStrips pictures_;
    QByteArray picture_;
    Playback playback_;
    settings::InitOptions init_;
    // Declared after pictures_, playback_ and init_, from which it is built, so it is destroyed
    // before them.
    std::unique_ptr<PlayerWindows> windows_;
    std::vector<std::string> calls_;
    // The owner last reported: the cover while the pair is in front, null once the view is set
    // aside or closed.
    QWidget* owner_ = nullptr;
    bool ownerSet_ = false;
};

// What the user does on one of the pair, and whether the show's control window is asked for.
enum class Input { RightClick, RightClickOnPicture, LeftClick, Tab, ShiftTab, AltTab };

// `toggles` is the expectation for the run with the show's hooks. Without them the same input must
// leave the log empty.
struct InputCase {
    const char* name;
    bool onCover;
    Input input;
    bool toggles;
};

// GoogleTest finds this overload through the argument's namespace and prints the name in failure
// messages in place of the struct's bytes.
void PrintTo(const InputCase& c, std::ostream* out) {
    *out << c.name;
}

class PairInput : public FullScreenPairTest, public ::testing::WithParamInterface<InputCase> {
protected:
    // Turns a table row into one synthetic Qt event, sent directly to the chosen widget.
    void Send(const InputCase& c) {
        frmFS& fs = windows_->FullScreen();
        frmCover& cover = windows_->Cover();
        // The two forms are unrelated pointer types to the conditional operator, so one side is
        // cast to QWidget* and the other then converts to it.
        QWidget* window = c.onCover ? static_cast<QWidget*>(&cover) : &fs;
        switch (c.input) {
        case Input::RightClick:
            QTest::mouseClick(window, Qt::RightButton, {}, QPoint(2, 2));
            break;
        // Sent to the viewport of ImageMan1 and not to the window, so the toggle happens only if a
        // press on the child also counts for the window around it.
        case Input::RightClickOnPicture:
            // A control inside the window: the press is the window's.
            QTest::mouseClick(c.onCover ? cover.ImageMan1->viewport() : fs.ImageMan1->viewport(),
                              Qt::RightButton, {}, QPoint(2, 2));
            break;
        case Input::LeftClick:
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(2, 2));
            break;
        case Input::Tab:
            QTest::keyClick(window, Qt::Key_Tab);
            break;
        // Qt reports Shift+Tab as Key_Backtab and not as Key_Tab with a modifier, so a handler
        // that looks for Key_Tab alone would miss it.
        case Input::ShiftTab:
            QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case Input::AltTab:
            QTest::keyClick(window, Qt::Key_Tab, Qt::AltModifier);
            break;
        }
    }
};

// Each row runs twice, with and without the show's hooks. The second run shows that an input which
// normally toggles does nothing, and closes nothing, when its hook is empty.
TEST_P(PairInput, TogglesTheShowControlOnlyWhenAShowHasWiredIt) {
    const InputCase& c = GetParam();
    for (const bool wired : {true, false}) {
        SCOPED_TRACE(wired ? "wired" : "not wired");
        Make(wired);
        OpenPicture();
        // The backdrop's control has to be up, or the rows that press on the cover's picture would
        // not test a press on a visible control.
        ASSERT_TRUE(windows_->Cover().ImageMan1->isVisible());
        Send(c);
        std::vector<std::string> expected;
        if (c.toggles && wired) {
            expected.push_back("toggleShowControl");
        }
        // The whole log is compared, so an extra call such as closeMedia fails the row just as a
        // missing toggle does.
        EXPECT_EQ(calls_, expected);
        // Nothing closed or went aside.
        EXPECT_TRUE(windows_->FullScreen().isVisible());
        EXPECT_TRUE(windows_->Cover().isVisible());
        EXPECT_TRUE(windows_->FullScreen().isEnabled());
        EXPECT_EQ(playback_.CurrentPlayer, CurrentPlayer::FullScreenImage);
        // Destroys this pair before the next round builds its own. Assignment in Make would build
        // the new windows first and only then drop the old ones.
        windows_.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PairInput,
    ::testing::Values(InputCase{"RightClickFullScreen", false, Input::RightClick, true},
                      InputCase{"RightClickPicture", false, Input::RightClickOnPicture, true},
                      InputCase{"RightClickCover", true, Input::RightClick, true},
                      InputCase{"RightClickCoverPicture", true, Input::RightClickOnPicture, true},
                      InputCase{"LeftClickFullScreen", false, Input::LeftClick, false},
                      InputCase{"LeftClickCover", true, Input::LeftClick, false},
                      InputCase{"TabFullScreen", false, Input::Tab, true},
                      InputCase{"ShiftTabFullScreen", false, Input::ShiftTab, true},
                      InputCase{"TabCover", true, Input::Tab, true},
                      InputCase{"AltTabFullScreen", false, Input::AltTab, false},
                      InputCase{"AltTabCover", true, Input::AltTab, false}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

// Follows one full cycle: in front, set aside, brought back, closed. The log is cleared between
// the stages, so each comparison covers one stage.
TEST_F(FullScreenPairTest, CtrlTabSetsTheViewAsideAndBringBackPutsItInFront) {
    Make(true);
    OpenPicture();
    frmFS& fs = windows_->FullScreen();
    frmCover& cover = windows_->Cover();
    // Opening has already named the cover as owner, and with nothing set aside BringBackFullScreen
    // has nothing to do and returns false.
    EXPECT_EQ(owner_, &cover);
    EXPECT_FALSE(windows_->BringBackFullScreen());

    QTest::keyClick(&fs, Qt::Key_Tab, Qt::ControlModifier);
    // The order matters: the set-aside is reported before the main window is asked to show.
    EXPECT_EQ(calls_, (std::vector<std::string>{"setAside", "showMainWindow"}));
    EXPECT_TRUE(windows_->FullScreenView().SetAside());
    EXPECT_FALSE(fs.isEnabled());
    EXPECT_FALSE(cover.isEnabled());
    // Still up behind the main window; boxes open over the main window meanwhile.
    EXPECT_TRUE(fs.isVisible());
    EXPECT_TRUE(cover.isVisible());
    EXPECT_EQ(owner_, nullptr);

    // The pair takes no key while it is set aside.
    calls_.clear();
    QTest::keyClick(&fs, Qt::Key_Tab);
    QTest::keyClick(&fs, Qt::Key_Escape);
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(fs.isVisible());

    // True means that a view was really brought back. The second call further down returns false,
    // because the first one ended the set-aside state.
    EXPECT_TRUE(windows_->BringBackFullScreen());
    EXPECT_EQ(calls_, (std::vector<std::string>{"backInFront"}));
    EXPECT_TRUE(fs.isEnabled());
    EXPECT_TRUE(cover.isEnabled());
    EXPECT_TRUE(fs.isVisible());
    EXPECT_FALSE(windows_->FullScreenView().SetAside());
    EXPECT_EQ(owner_, &cover);
    EXPECT_FALSE(windows_->BringBackFullScreen());

    // Esc works again once the view is back.
    calls_.clear();
    QTest::keyClick(&fs, Qt::Key_Escape);
    EXPECT_EQ(calls_, (std::vector<std::string>{"closeMedia", "afterUserClose"}));
    EXPECT_FALSE(fs.isVisible());
    EXPECT_FALSE(cover.isVisible());
}

// Closing must undo the set-aside state completely. A leftover disabled window or a stale flag
// would make the next full-screen picture deaf to its keys.
TEST_F(FullScreenPairTest, ClosingTheElementWhileSetAsideLeavesNothingAside) {
    Make(false);
    OpenPicture();
    // The key goes to the cover here, while the test above sends it to the full-screen window;
    // either one sets the whole pair aside.
    QTest::keyClick(&windows_->Cover(), Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(windows_->FullScreenView().SetAside());
    // The same order as in the closeMedia hook, but called directly, so no user close is involved.
    windows_->Close(CurrentPlayer::FullScreenImage);
    windows_->UnloadCover();
    EXPECT_FALSE(windows_->FullScreenView().SetAside());
    EXPECT_TRUE(windows_->FullScreen().isEnabled());
    EXPECT_TRUE(windows_->Cover().isEnabled());
    EXPECT_EQ(owner_, nullptr);
    EXPECT_FALSE(windows_->BringBackFullScreen());
    // The next full-screen open is in front and takes its keys.
    OpenPicture();
    EXPECT_EQ(owner_, &windows_->Cover());
    QTest::keyClick(&windows_->FullScreen(), Qt::Key_Escape);
    EXPECT_EQ(calls_, (std::vector<std::string>{"closeMedia", "afterUserClose"}));
}

// Esc on one of the pair, with or without a running show and the show's hooks.
struct CloseCase {
    const char* name;
    bool onCover;
    bool showRuns;
    bool wired;
    std::vector<std::string> calls;
    bool coverStays;
};

void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

class PairClose : public FullScreenPairTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(PairClose, EndsTheShowFirstThenClosesTheElement) {
    const CloseCase& c = GetParam();
    Make(c.wired);
    OpenPicture();
    // Set after opening, so the picture is opened as without a show and only the Esc key meets the
    // running one.
    playback_.AutoPLAYActive = c.showRuns;
    QWidget* window = c.onCover ? static_cast<QWidget*>(&windows_->Cover())
                                : static_cast<QWidget*>(&windows_->FullScreen());
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(calls_, c.calls);
    // The window that took the Esc must be hidden in each row, even where the show goes on.
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(windows_->Cover().isVisible(), c.coverStays);
    // Whatever happened, the cover's pictures are gone with it.
    EXPECT_FALSE(windows_->Cover().ImageMan1->isVisible());
}

const std::vector<std::string> kClosed{"closeMedia", "afterUserClose"};
// exitShow has to come first, since closeMedia looks at the flag that exitShow clears.
const std::vector<std::string> kShowEndedAndClosed{"exitShow", "closeMedia", "afterUserClose"};

// CoverShow and CoverShowGoesOn differ only in the hooks. With them, Esc logs exitShow, closeMedia
// and afterUserClose; without them the show cannot be ended, so closeMedia is not called and only
// showMainWindow is logged.
INSTANTIATE_TEST_SUITE_P(
    Table, PairClose,
    ::testing::Values(
        CloseCase{"FullScreenNoShow", false, false, true, kClosed, false},
        CloseCase{"FullScreenShow", false, true, true, kShowEndedAndClosed, false},
        // Without the show's hook the element still closes.
        CloseCase{"FullScreenShowNotWired", false, true, false, kClosed, false},
        CloseCase{"CoverNoShow", true, false, true, kClosed, false},
        CloseCase{"CoverShow", true, true, true, kShowEndedAndClosed, false},
        // A show that goes on keeps its element and selection: only the main window comes.
        CloseCase{"CoverShowGoesOn", true, true, false, {"showMainWindow"}, false}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// The same key is sent twice and only AutoPLAYActive changes in between, so the flag alone decides
// whether Space becomes a show command.
TEST_F(FullScreenPairTest, SpaceOnTheCoverIsTheShowsOnly) {
    Make(true);
    OpenPicture();
    QTest::keyClick(&windows_->Cover(), Qt::Key_Space);
    EXPECT_TRUE(calls_.empty());
    playback_.AutoPLAYActive = true;
    QTest::keyClick(&windows_->Cover(), Qt::Key_Space);
    EXPECT_EQ(calls_, (std::vector<std::string>{"showCommand 0"}));
    playback_.AutoPLAYActive = false;
}

} // namespace
} // namespace kv::play
