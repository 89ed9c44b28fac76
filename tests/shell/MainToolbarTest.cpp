/*
 * Starts the whole program for each toolbar test, hands the toolbar one action per command code,
 * and works the bar through child widgets found by object name. Clicks are checked with signal
 * spies on those actions, hover tips with hand-sent enter events followed by a manual tick. So
 * Start has to come first, then GiveActions, and only then clicks or hovering. The last test needs
 * no window: it loads the second bar's picture strip and compares its cells pixel by pixel.
 */
#include "shell/buttons/MainToolbar.h"

#include "settings/InitOptions.h"
#include "shell/StartedProgram.h"

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <set>

using namespace kv;

namespace {

class MainToolbarTest : public test::StartedProgram {
protected:
    // One action per command code, as the window's commands give them.
    void GiveActions(shell::FM1& window) {
        // The toolbar gets bare pointers while the fixture keeps ownership, so `actions` must hold
        // the objects as long as buttons may be clicked. The index in both arrays is the command
        // code, 0 to 16.
        std::array<QAction*, 17> given{};
        for (std::size_t code = 0; code < actions.size(); ++code) {
            actions[code] = std::make_unique<QAction>(QStringLiteral("command %1").arg(code));
            given[code] = actions[code].get();
        }
        window.Toolbar->SetCommandActions(given);
    }
    template <typename T> static T& Child(QWidget& parent, const QString& name) {
        auto* child = parent.findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return *child;
    }
    static QSize Client(shell::FM1& window) { return window.centralWidget()->size(); }

    std::array<std::unique_ptr<QAction>, 17> actions;
};

TEST_F(MainToolbarTest, TheToolbarStandsAboveTheClientAreaInBothLayouts) {
    shell::FM1& window = Start();
    GiveActions(window);
    QApplication::processEvents();
    ASSERT_NE(window.Toolbar, nullptr);
    EXPECT_TRUE(window.Toolbar->isVisible());
    EXPECT_EQ(Client(window), QSize(640, 291));
    const QRect bar = window.Toolbar->geometry();
    EXPECT_LE(bar.bottom(), window.centralWidget()->geometry().top());
    EXPECT_GE(bar.height(), 26);
    // Every button fits the narrowest window.
    auto& last = Child<QWidget>(window, "Image5");
    // The mapped point lies one past the last pixel column, so exactly 640 still fits.
    EXPECT_LE(last.mapTo(&window, QPoint(last.width(), 0)).x(), 640);
    window.mnuExpand->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Client(window), QSize(640, 442));
    EXPECT_TRUE(Child<QWidget>(window, "BButton(0)").isVisible());
    EXPECT_TRUE(Child<QWidget>(window, "Image4").isVisible());
    window.mnuExpand->trigger();
    // No events are processed after the second trigger, so the compact size must be back by the
    // time trigger() returns.
    EXPECT_EQ(Client(window), QSize(640, 291));
}

TEST_F(MainToolbarTest, EachButtonTriggersTheActionOfItsCommandCode) {
    shell::FM1& window = Start();
    GiveActions(window);
    std::vector<std::pair<QString, int>> routes;
    // Codes 0 to 11 and 16 sit on the first bar under their own index. Codes 12 to 15 sit on the
    // second bar counted from 0, so BButton2(2) must trigger action 14.
    for (int code = 0; code <= 11; ++code) {
        routes.emplace_back(QStringLiteral("BButton(%1)").arg(code), code);
    }
    routes.emplace_back("BButton(16)", 16);
    for (int i = 0; i < 4; ++i) {
        routes.emplace_back(QStringLiteral("BButton2(%1)").arg(i), 12 + i);
    }
    for (const auto& [name, code] : routes) {
        // A new spy for each route starts its count at zero; a click routed to another action
        // leaves it there.
        QSignalSpy triggered(actions[static_cast<std::size_t>(code)].get(), &QAction::triggered);
        QTest::mouseClick(&Child<QWidget>(window, name), Qt::LeftButton);
        EXPECT_EQ(triggered.count(), 1) << name.toStdString();
    }
    for (int code = 12; code <= 15; ++code) {
        // Uses findChild directly because null is the expected answer here, which Child would
        // report as a failure.
        EXPECT_EQ(window.findChild<QWidget*>(QStringLiteral("BButton(%1)").arg(code)), nullptr);
    }
    // Without its action a button is gone from the bar.
    window.Toolbar->BButton->SetAction(6, nullptr);
    EXPECT_FALSE(Child<QWidget>(window, "BButton(6)").isVisible());
}

TEST_F(MainToolbarTest, TheSecondBarAndTheViewPanelHaveTheirTips) {
    shell::FM1& window = Start();
    GiveActions(window);
    shell::HoverTips& tips = *window.Toolbar->Tips;
    // Answers the active-window question in the test's place, so the result does not hang on
    // whether the platform activated the window.
    tips.windowActive = [] { return true; };
    const std::pair<const char*, const char*> cases[] = {
        {"BButton2(0)", "Text Editor"},     {"BButton2(3)", "Reset Preferences"},
        {"BButton(16)", "Open File As..."}, {"BButton(11)", "Batch Rename/Save As"},
        {"Image4", "View Screen On/Off"},   {"Image5", "Audio Controller"},
    };
    for (const auto& [name, tip] : cases) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(&Child<QWidget>(window, name), &enter);
        // Ticking by hand replaces waiting for the timer.
        tips.Tick();
        EXPECT_TRUE(tips.TipShown()) << name;
        EXPECT_EQ(tips.Label().text().toStdString(), tip);
        EXPECT_EQ(Child<QWidget>(window, name).accessibleName().toStdString(), tip);
    }
    // The mouse over the file list is over no button.
    QEvent enter(QEvent::Enter);
    // The tip of the last button is still up at this point, so the next tick has to take it down.
    QApplication::sendEvent(window.File1.viewport(), &enter);
    tips.Tick();
    EXPECT_FALSE(tips.TipShown());
}

// Init position 38 decides whether the hover-tip timer runs, and so whether tips show.
class HoverTipsAtStart : public MainToolbarTest, public ::testing::WithParamInterface<int> {};

TEST_P(HoverTipsAtStart, FollowInitPosition38) {
    settings::InitOptions init;
    init.hoverTips = GetParam();
    shell::FM1& window = Start("Init=" + settings::BuildInitString(init, {}).toStdString() + "\n");
    GiveActions(window);
    shell::HoverTips& tips = *window.Toolbar->Tips;
    tips.windowActive = [] { return true; };
    EXPECT_EQ(tips.TipsOn(), GetParam() == 1);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&Child<QWidget>(window, "BButton(1)"), &enter);
    // The tick is forced even when the timer is off, so the Off case also shows that a tick alone
    // brings up no tip.
    tips.Tick();
    EXPECT_EQ(tips.TipShown(), GetParam() == 1);
}

INSTANTIATE_TEST_SUITE_P(Position38, HoverTipsAtStart, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("On") : std::string("Off");
                         });

// The second bar's strip: five buttons of three cells, every cell a picture of its own.
TEST(ToolbarPictures, TheSecondStripHasThreeDistinctCellsForEachOfItsFiveButtons) {
    shell::PictureClip rcBB2;
    ASSERT_TRUE(rcBB2.Load(QStringLiteral(KV_PICTURES_DIR "/rcBB2.svg"), {28, 26}));
    ASSERT_EQ(rcBB2.CellCount(), 15);
    std::set<QByteArray> seen;
    for (int cell = 0; cell < 15; ++cell) {
        // One fixed pixel format makes the raw bytes comparable: 28 x 26 pixels of 4 bytes give
        // 2912 bytes per cell.
        const QImage image = rcBB2.CellImage(cell).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(28, 26));
        std::set<QRgb> colours;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                colours.insert(image.pixel(x, y));
            }
        }
        EXPECT_GT(colours.size(), 3u) << cell;
        // The byte array copies the pixels, which is needed because the image dies at the end of
        // each pass. Equal cells would merge in the set and leave fewer than 15.
        seen.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()),
                               static_cast<qsizetype>(image.sizeInBytes())));
    }
    EXPECT_EQ(seen.size(), 15u);
}

} // namespace
