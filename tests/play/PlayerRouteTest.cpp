/*
 * Checks which player and viewer window a media file is routed to, given its extension, the chosen
 * views and whether a movie engine is present. A table of cases drives one parameterized test: the
 * extension yields the kind, the view number is placed in that kind's group, and the resulting
 * route is compared with the row. A separate test sets views on foreign groups to show that they
 * have no influence.
 */
#include "play/PlayerRoute.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using kv::info::CurrentPlayer;
using kv::play::Route;
using kv::play::ViewerWindow;
using kv::play::ViewModes;
using kv::shell::MediaKind;

// One table row. The rows are filled by position, so reordering these fields means reordering
// every row.
struct RouteCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char* name;
    const char* extension;
    int view; // given to the view of the extension's kind group
    bool movieEngine;
    CurrentPlayer player;
    ViewerWindow window;
};

// Puts the view into the one group that belongs to the kind and leaves the other groups as
// ViewModes starts them. A row therefore fails if the route is read from the wrong group and the
// two values differ.
ViewModes ViewsFor(MediaKind kind, int view) {
    ViewModes views;
    switch (kind) {
    case MediaKind::KindVideo:
        views.video = view;
        break;
    case MediaKind::KindImage:
        views.image = view;
        break;
    // Wave and MIDI files share the sound view, so one setting moves both.
    case MediaKind::KindWave:
    case MediaKind::KindMidi:
        views.sound = view;
        break;
    case MediaKind::KindAnimation:
        views.animation = view;
        break;
    default:
        // A view on every group must not change a kind without a player.
        views = {view, view, view, view};
        break;
    }
    return views;
}

class Routing : public ::testing::TestWithParam<RouteCase> {};

// The kind is not stored in the row but looked up from the extension, so a wrong lookup can also
// show up here as a wrong route. The extension is passed on as well, beside the kind.
TEST_P(Routing, GivesThePlayerAndWindowOfTheKindAndView) {
    const RouteCase& c = GetParam();
    const MediaKind kind = kv::shell::MediaKindOf(c.extension);
    const Route route = kv::play::RouteOf(kind, c.extension, ViewsFor(kind, c.view), c.movieEngine);
    EXPECT_EQ(route.player, c.player);
    EXPECT_EQ(route.window, c.window);
}

// Views on the other kind groups leave a kind's route alone.
TEST(Routing, OnlyTheViewOfTheKindsGroupCounts) {
    // Video stays at 0 while the other groups are nonzero, so the AVI must still land in the
    // preview.
    const ViewModes others{0, 2, 1, 1};
    EXPECT_EQ(kv::play::RouteOf(MediaKind::KindVideo, "AVI", others, true),
              (Route{CurrentPlayer::PreviewVideo, ViewerWindow::Preview}));
    // The reverse case: only video is set to 1, and the bitmap must not follow it into a window.
    const ViewModes videoWindow{1, 0, 0, 0};
    EXPECT_EQ(kv::play::RouteOf(MediaKind::KindImage, "BMP", videoWindow, true),
              (Route{CurrentPlayer::PreviewImage, ViewerWindow::Preview}));
}

// Returns its argument unchanged, so a row means the same with or without it.
constexpr CurrentPlayer P(CurrentPlayer p) {
    return p;
}

// The same view number means different things per group: 1 is a window for videos and pictures but
// full screen for sounds and animations, and animations open in a window even at 0. Icons have no
// window of their own and stay in the preview at 1. Without the movie engine MOV falls back to
// InfoOnly with no window, while AVI still plays. The prefix makes the suite KindByView/Routing,
// which keeps these cases apart from the plain test under Routing.
INSTANTIATE_TEST_SUITE_P(
    KindByView, Routing,
    ::testing::Values(
        RouteCase{"AviPreview", "AVI", 0, true, P(CurrentPlayer::PreviewVideo),
                  ViewerWindow::Preview},
        RouteCase{"AviWindow", "AVI", 1, true, P(CurrentPlayer::WindowVideo),
                  ViewerWindow::VideoWindow},
        RouteCase{"AviFullScreen", "AVI", 2, true, P(CurrentPlayer::FullScreenVideo),
                  ViewerWindow::FullScreen},
        RouteCase{"AviWithoutMovieEngine", "AVI", 0, false, P(CurrentPlayer::PreviewVideo),
                  ViewerWindow::Preview},
        RouteCase{"MovPreview", "MOV", 0, true, P(CurrentPlayer::PreviewMovie),
                  ViewerWindow::Preview},
        RouteCase{"MovWindow", "MOV", 1, true, P(CurrentPlayer::WindowMovie),
                  ViewerWindow::VideoWindow},
        RouteCase{"MpgFullScreen", "MPG", 2, true, P(CurrentPlayer::FullScreenMovie),
                  ViewerWindow::FullScreen},
        RouteCase{"MovWithoutMovieEngine", "MOV", 1, false, P(CurrentPlayer::InfoOnly),
                  ViewerWindow::None},
        RouteCase{"FlcWindow", "FLC", 0, true, P(CurrentPlayer::WindowAnimation),
                  ViewerWindow::AnimationWindow},
        RouteCase{"FliFullScreen", "FLI", 1, true, P(CurrentPlayer::FullScreenAnimation),
                  ViewerWindow::FullScreen},
        RouteCase{"WavPreview", "WAV", 0, true, P(CurrentPlayer::PreviewAudioWav),
                  ViewerWindow::Preview},
        RouteCase{"MidPreview", "MID", 0, true, P(CurrentPlayer::PreviewAudioMid),
                  ViewerWindow::Preview},
        RouteCase{"RmiPreview", "RMI", 0, true, P(CurrentPlayer::PreviewAudioRmi),
                  ViewerWindow::Preview},
        RouteCase{"WavFullScreen", "WAV", 1, true, P(CurrentPlayer::FullScreenAudio),
                  ViewerWindow::FullScreen},
        RouteCase{"MidFullScreen", "MID", 1, true, P(CurrentPlayer::FullScreenAudio),
                  ViewerWindow::FullScreen},
        RouteCase{"BmpPreview", "BMP", 0, true, P(CurrentPlayer::PreviewImage),
                  ViewerWindow::Preview},
        RouteCase{"JpgWindow", "JPG", 1, true, P(CurrentPlayer::WindowImage),
                  ViewerWindow::ImageWindow},
        RouteCase{"TifFullScreen", "TIF", 2, true, P(CurrentPlayer::FullScreenImage),
                  ViewerWindow::FullScreen},
        RouteCase{"PicPreview", "PIC", 0, true, P(CurrentPlayer::PreviewImagePict),
                  ViewerWindow::Preview},
        RouteCase{"PicWindow", "PIC", 1, true, P(CurrentPlayer::WindowImagePict),
                  ViewerWindow::ImageWindow},
        RouteCase{"PicFullScreen", "PIC", 2, true, P(CurrentPlayer::FullScreenImagePict),
                  ViewerWindow::FullScreen},
        RouteCase{"IcoPreview", "ICO", 0, true, P(CurrentPlayer::PreviewIcon),
                  ViewerWindow::Preview},
        RouteCase{"IcoWindowStaysInThePreview", "ICO", 1, true, P(CurrentPlayer::PreviewIcon),
                  ViewerWindow::Preview},
        RouteCase{"IcoFullScreen", "ICO", 2, true, P(CurrentPlayer::FullScreenIcon),
                  ViewerWindow::FullScreen},
        RouteCase{"BatchFile", "KVB", 2, true, P(CurrentPlayer::InfoOnly), ViewerWindow::None},
        RouteCase{"UnknownKind", "EXE", 1, true, P(CurrentPlayer::InfoOnly), ViewerWindow::None}),
    [](const ::testing::TestParamInfo<RouteCase>& info) { return std::string(info.param.name); });

} // namespace
