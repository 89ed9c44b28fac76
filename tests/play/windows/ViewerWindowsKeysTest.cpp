/*
 * Checks how the five viewer windows answer keys, closing and mouse presses. A fixture object
 * builds real windows and turns their signals and forwarded keys into one shared list of strings,
 * each made of the window's object name and the request. A test shows a window, sends it events
 * directly and compares the whole list, so a missing, repeated or extra request fails alike.
 * Visibility is checked separately, because hiding a window and asking to close its element are
 * different things.
 */
#include "play/windows/AA.h"
#include "play/windows/AVI.h"
#include "play/windows/frmCover.h"
#include "play/windows/frmFS.h"
#include "play/windows/frmIM.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kv::play {
namespace {

// Every viewer window, each recording what its keys and its closing asked for.
class ViewerWindows {
public:
    // The cover has to exist before the full-screen window, which receives a reference to it.
    // Recording starts last, once all five pointers are set.
    ViewerWindows() {
        loaded = pictures.Load(QStringLiteral(KV_PICTURES_DIR));
        avi = std::make_unique<AVI>(pictures);
        aa = std::make_unique<AA>(pictures);
        cover = std::make_unique<frmCover>();
        fs = std::make_unique<frmFS>(pictures, *cover);
        im = std::make_unique<frmIM>();
        for (ViewerWindow* window : All()) {
            Record(window);
        }
    }

    std::vector<ViewerWindow*> All() const {
        return {avi.get(), aa.get(), fs.get(), cover.get(), im.get()};
    }

    ViewerWindow* Window(ViewerKind kind) const {
        switch (kind) {
        case ViewerKind::Video:
            return avi.get();
        case ViewerKind::Animation:
            return aa.get();
        case ViewerKind::FullScreen:
            return fs.get();
        case ViewerKind::Cover:
            return cover.get();
        case ViewerKind::Image:
            return im.get();
        }
        return nullptr;
    }

    // Declared before the windows that are constructed with it, so that it is destroyed after
    // them. The cover likewise stands before the full-screen window and outlives it.
    PictureStrips pictures;
    // Kept as a flag because a constructor cannot use a fatal GoogleTest assertion; the key test
    // asserts it before going on.
    bool loaded = false;
    std::unique_ptr<AVI> avi;
    std::unique_ptr<AA> aa;
    std::unique_ptr<frmCover> cover;
    std::unique_ptr<frmFS> fs;
    std::unique_ptr<frmIM> im;
    std::vector<std::string> events;

private:
    // The handlers outlive this call, so they hold the name by value and the fixture through its
    // this pointer. The fixture must therefore stay at one address while its windows live.
    void Record(ViewerWindow* window) {
        const std::string name = window->objectName().toStdString();
        auto note = [this, name](const std::string& what) { events.push_back(name + " " + what); };
        QObject::connect(window, &ViewerWindow::CloseRequested, [note] { note("Close"); });
        QObject::connect(window, &ViewerWindow::PlayPauseRequested, [note] { note("PlayPause"); });
        QObject::connect(window, &ViewerWindow::ShowMainWindowRequested,
                         [note] { note("ShowMainWindow"); });
        QObject::connect(window, &ViewerWindow::LaunchRequested, [note] { note("Launch"); });
        QObject::connect(window, &ViewerWindow::BeepRequested, [note] { note("Beep"); });
        // The number tells the modifier held with the key: the table expects 0 for none, 2 for
        // Ctrl and 4 for Alt.
        QObject::connect(window, &ViewerWindow::FullScreenTabRequested,
                         [note](int shift) { note("FullScreenTab " + std::to_string(shift)); });
        // Adds a suffix when the key is reported as coming from another widget, so a table row
        // passes only if the window names itself as the source.
        window->SetForwardViewerKeys([note, window](int key, Qt::KeyboardModifiers, QWidget* from) {
            note("Forward " + std::to_string(key) + (from == window ? "" : " elsewhere"));
        });
    }
};

// One key press and its release as the window system delivers them (a modifier key arrives
// as itself, with its own modifier set).
void SendKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    // sendEvent delivers before it returns and leaves the event with the caller, so a local object
    // will do and the requests are already recorded afterwards. The release goes to the same
    // widget even when the press has just hidden it, and a key acted on at both would be recorded
    // twice.
    QApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(window, &release);
}

struct KeyCase {
    const char* name;
    ViewerKind window;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::string event; // empty when the key is only consumed
    bool closes;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class ViewerKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ViewerKeys, AKeyPressDoesWhatTheWindowsTableSays) {
    ViewerWindows windows;
    ASSERT_TRUE(windows.loaded);
    const KeyCase& c = GetParam();
    ViewerWindow* window = windows.Window(c.window);
    // The backdrop must be visible beforehand, or the last check could not tell a key that leaves
    // it alone from one that closes it.
    if (c.window == ViewerKind::FullScreen) {
        windows.cover->show();
    }
    window->show();
    SendKey(window, c.key, c.modifiers);

    // Stays empty for a key that is only consumed, so the comparison then demands that nothing at
    // all was requested.
    std::vector<std::string> expected;
    if (!c.event.empty()) {
        expected.push_back(window->objectName().toStdString() + " " + c.event);
    }
    EXPECT_EQ(windows.events, expected);
    EXPECT_EQ(window->isVisible(), !c.closes);
    if (c.window == ViewerKind::FullScreen) {
        // Esc in the full-screen window leaves its backdrop too.
        EXPECT_EQ(windows.cover->isVisible(), !c.closes);
    }
}

// Forwarded keys are recorded as decimal numbers, so the expected text is built from the same Qt
// constants; Key_Down, for example, reads 16777237.
const std::string kDown = std::to_string(Qt::Key_Down);
const std::string kTab = std::to_string(Qt::Key_Tab);
const std::string kF7 = std::to_string(Qt::Key_F7);
const std::string kDelete = std::to_string(Qt::Key_Delete);
const std::string kUp = std::to_string(Qt::Key_Up);
const std::string kRight = std::to_string(Qt::Key_Right);

using VK = ViewerKind;
constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;

// The windows differ mostly in Tab and Return. Plain Tab is forwarded by the video window, shows
// the main window from the image window and becomes a FullScreenTab request in the full-screen
// pair. Return launches from the first three kinds of window but beeps in that pair. Alt alone is
// swallowed by the full-screen window, while the cover turns it into FullScreenTab 4. Only the
// Escape rows close.
INSTANTIATE_TEST_SUITE_P(
    Table, ViewerKeys,
    ::testing::Values(
        KeyCase{"VideoEscape", VK::Video, Qt::Key_Escape, kNone, "Close", true},
        KeyCase{"VideoSpace", VK::Video, Qt::Key_Space, kNone, "PlayPause", false},
        KeyCase{"VideoCtrlTab", VK::Video, Qt::Key_Tab, Qt::ControlModifier, "ShowMainWindow",
                false},
        KeyCase{"VideoReturn", VK::Video, Qt::Key_Return, kNone, "Launch", false},
        KeyCase{"VideoEnter", VK::Video, Qt::Key_Enter, Qt::KeypadModifier, "Launch", false},
        KeyCase{"VideoDown", VK::Video, Qt::Key_Down, kNone, "Forward " + kDown, false},
        KeyCase{"VideoTab", VK::Video, Qt::Key_Tab, kNone, "Forward " + kTab, false},
        KeyCase{"VideoF7", VK::Video, Qt::Key_F7, kNone, "Forward " + kF7, false},
        KeyCase{"VideoDelete", VK::Video, Qt::Key_Delete, kNone, "Forward " + kDelete, false},
        KeyCase{"AnimationEscape", VK::Animation, Qt::Key_Escape, kNone, "Close", true},
        KeyCase{"AnimationSpace", VK::Animation, Qt::Key_Space, kNone, "PlayPause", false},
        KeyCase{"AnimationCtrlTab", VK::Animation, Qt::Key_Tab, Qt::ControlModifier,
                "ShowMainWindow", false},
        KeyCase{"AnimationReturn", VK::Animation, Qt::Key_Return, kNone, "Launch", false},
        KeyCase{"AnimationRight", VK::Animation, Qt::Key_Right, kNone, "Forward " + kRight, false},
        KeyCase{"FullScreenEscape", VK::FullScreen, Qt::Key_Escape, kNone, "Close", true},
        KeyCase{"FullScreenSpace", VK::FullScreen, Qt::Key_Space, kNone, "PlayPause", false},
        KeyCase{"FullScreenTab", VK::FullScreen, Qt::Key_Tab, kNone, "FullScreenTab 0", false},
        KeyCase{"FullScreenCtrlTab", VK::FullScreen, Qt::Key_Tab, Qt::ControlModifier,
                "FullScreenTab 2", false},
        KeyCase{"FullScreenAltTab", VK::FullScreen, Qt::Key_Tab, Qt::AltModifier, "FullScreenTab 4",
                false},
        KeyCase{"FullScreenReturn", VK::FullScreen, Qt::Key_Return, kNone, "Beep", false},
        KeyCase{"FullScreenCtrlAlone", VK::FullScreen, Qt::Key_Control, Qt::ControlModifier, "",
                false},
        KeyCase{"FullScreenAltAlone", VK::FullScreen, Qt::Key_Alt, Qt::AltModifier, "", false},
        KeyCase{"FullScreenDown", VK::FullScreen, Qt::Key_Down, kNone, "Forward " + kDown, false},
        KeyCase{"CoverEscape", VK::Cover, Qt::Key_Escape, kNone, "Close", true},
        KeyCase{"CoverSpace", VK::Cover, Qt::Key_Space, kNone, "PlayPause", false},
        KeyCase{"CoverTab", VK::Cover, Qt::Key_Tab, kNone, "FullScreenTab 0", false},
        KeyCase{"CoverAlt", VK::Cover, Qt::Key_Alt, Qt::AltModifier, "FullScreenTab 4", false},
        KeyCase{"CoverReturn", VK::Cover, Qt::Key_Return, kNone, "Beep", false},
        KeyCase{"CoverUp", VK::Cover, Qt::Key_Up, kNone, "Forward " + kUp, false},
        KeyCase{"ImageEscape", VK::Image, Qt::Key_Escape, kNone, "Close", true},
        KeyCase{"ImageSpace", VK::Image, Qt::Key_Space, kNone, "PlayPause", false},
        KeyCase{"ImageTab", VK::Image, Qt::Key_Tab, kNone, "ShowMainWindow", false},
        KeyCase{"ImageReturn", VK::Image, Qt::Key_Return, kNone, "Launch", false},
        KeyCase{"ImageDown", VK::Image, Qt::Key_Down, kNone, "Forward " + kDown, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ViewerClosing, TheCloseButtonLeavesEveryWindowAndClosesItsElement) {
    ViewerWindows windows;
    for (ViewerWindow* window : windows.All()) {
        // The list is shared by all windows, so it is emptied for each one to leave exactly its
        // own request.
        windows.events.clear();
        window->show();
        window->close();
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
        EXPECT_EQ(windows.events,
                  std::vector<std::string>{window->objectName().toStdString() + " Close"});
    }
}

// Unload differs from close in being silent. The list is never cleared here, so one request from
// any of the five windows fails the final check.
TEST(ViewerClosing, UnloadingHidesWithoutAskingToCloseTheElement) {
    ViewerWindows windows;
    for (ViewerWindow* window : windows.All()) {
        window->show();
        window->Unload();
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
    }
    EXPECT_TRUE(windows.events.empty());
}

// Escape has already closed the window and recorded the request; the second close on the hidden
// window must add nothing.
TEST(ViewerClosing, AClosedWindowAsksOnlyOnce) {
    ViewerWindows windows;
    windows.avi->show();
    SendKey(windows.avi.get(), Qt::Key_Escape, Qt::NoModifier);
    windows.avi->close();
    EXPECT_EQ(windows.events, std::vector<std::string>{"AVI Close"});
}

// The expected numbers are Qt's button values, 1 for left and 2 for right. A press on a child
// control has to be reported by the window that holds it, under the window's own name.
TEST(ViewerMouse, APressOnTheFullScreenPairOrItsControlsReportsItsButton) {
    ViewerWindows windows;
    std::vector<std::pair<std::string, int>> presses;
    for (ViewerWindow* window : {static_cast<ViewerWindow*>(windows.fs.get()),
                                 static_cast<ViewerWindow*>(windows.cover.get())}) {
        QObject::connect(window, &ViewerWindow::MousePressed, [&presses, window](int button) {
            presses.emplace_back(window->objectName().toStdString(), button);
        });
    }
    windows.cover->show();
    windows.fs->show();
    // The control covers only the 40 by 30 corner, so the press at 5, 5 is made on it while the
    // one at 60, 60 meets the bare window.
    windows.fs->AVIplyr->setGeometry(0, 0, 40, 30);
    windows.fs->AVIplyr->show();
    windows.cover->Picture2->setGeometry(0, 0, 40, 30);
    windows.cover->Picture2->show();
    QTest::mousePress(windows.fs.get(), Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mousePress(windows.fs->AVIplyr, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mousePress(windows.cover->Picture2, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mousePress(windows.cover.get(), Qt::LeftButton, {}, QPoint(200, 200));
    const std::vector<std::pair<std::string, int>> expected = {
        {"frmFS", 1}, {"frmFS", 2}, {"frmCover", 2}, {"frmCover", 1}};
    EXPECT_EQ(presses, expected);
}

TEST(ViewerControls, TheKeysStayWithTheWindow) {
    ViewerWindows windows;
    // No control of a viewer window takes the focus, so Space and the arrows reach the
    // window's own table instead of a button or the slider.
    for (ViewerWindow* window : windows.All()) {
        // The search is recursive and so includes nested controls. Children that are windows of
        // their own are skipped, as they handle their focus themselves.
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (control->isWindow()) {
                continue;
            }
            // Tests the Tab bit instead of the whole policy; StrongFocus and WheelFocus contain
            // that bit and fail too.
            EXPECT_EQ(control->focusPolicy() & Qt::TabFocus, 0)
                << window->objectName().toStdString() << " " << control->objectName().toStdString();
        }
    }
}

} // namespace
} // namespace kv::play
